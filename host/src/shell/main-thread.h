// Work handed to the main thread, where every GTK and WebKit call must happen.
#pragma once

#include <functional>

namespace kobrel::shell {

/// Runs `work` on the main thread: at once when called there, else at the loop's next turn.
void runOnMainThread(std::function<void()> work);

}  // namespace kobrel::shell
