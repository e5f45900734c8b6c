// Work handed to the main thread, where every GTK and WebKit call must happen.
#pragma once

#include <functional>

namespace kobrel::shell {

/// Runs `work` on the main thread: at once when called there, else at the loop's next turn. If
/// `work` throws, that is a fault: the program ends with exit code 101 and the fault's message.
void runOnMainThread(std::function<void()> work);

}  // namespace kobrel::shell
