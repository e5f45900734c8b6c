// The window message loop and the one place where faults raised inside GTK and WebKit callbacks end
// up: a callback is a C frame, so nothing may unwind through it.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace kobrel::shell {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitFailure = 101;

/// GTK has one main loop per process, so the loop is known process-wide: work handed to the main
/// thread from anywhere reports its faults to it.
class EventLoop {
  public:
    EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;
    ~EventLoop();

    /// The most recently created loop that still exists, or null.
    static EventLoop* current();

    /// Runs until `quit`; answers the exit code it was told.
    int run();
    /// Ends the loop with `exitCode` once the current callback has returned; a failure code
    /// replaces a normal one that came first, also after the loop has ended.
    void quit(int exitCode);
    /// Reports a fault of a callback on stderr and ends the loop with exit code 101.
    void fault(std::string_view what);
    bool quitting() const { return quitting_; }
    int exitCode() const { return exitCode_; }
    /// Whether the caller runs on the thread of the current loop: the main thread. Any thread may
    /// ask.
    static bool onLoopThread();

  private:
    EventLoop* previous_;
    bool running_ = false;
    bool quitting_ = false;
    int exitCode_ = kExitNormal;
};

/// Reports a fault raised on the main thread outside any loop's own callbacks: ends the current
/// loop with 101, or, when there is no loop to carry it out, the process at once.
void reportMainThreadFault(std::string_view what);

/// Runs `body` and turns anything it throws into a fault of `loop`, so no exception crosses the C
/// frame of the callback that called it.
template <typename Body>
void guardCallback(EventLoop& loop, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& error) {
        loop.fault(error.what());
    } catch (...) {
        loop.fault("unknown exception");
    }
}

}  // namespace kobrel::shell
