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

class EventLoop {
  public:
    /// Runs until `quit`; answers the exit code it was told.
    int run();
    /// Ends the loop with `exitCode` once the current callback has returned; a failure code
    /// replaces a normal one that came first.
    void quit(int exitCode);
    /// Reports a fault of a callback on stderr and ends the loop with exit code 101.
    void fault(std::string_view what);
    bool quitting() const { return quitting_; }

  private:
    bool running_ = false;
    bool quitting_ = false;
    int exitCode_ = kExitNormal;
};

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
