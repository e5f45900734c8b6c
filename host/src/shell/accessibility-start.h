// GTK's accessibility bridge registers the program on the accessibility bus with blocking calls
// during GTK's start, before the window exists. It is held back until the page's first screen has
// painted (or a few seconds have passed) and started then: screen readers still get the whole
// program, a moment later, and nobody waits for the bus to see the first screen.
#pragma once

#include <functional>

namespace kobrel::shell {

/// Runs `startGtk` with GTK's bridge held back. Answers whether a bridge is now waiting to be
/// started: not when the user turned it off (NO_AT_BRIDGE=1), which then stays as the user set it.
bool startGtkWithAccessibilityHeld(const std::function<void()>& startGtk);

/// Starts the bridge held back at start; does nothing after the first call, or when none is held.
void startHeldAccessibility();

}  // namespace kobrel::shell
