// The desktop web-view shell on GTK 3 + WebKitGTK 4.1: a builder with the shell's defaults, the
// built shell with its window event loop, web-view environment, local scheme and command bridge,
// and the run that ends the process with the loop's exit code.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/app-context.h"
#include "core/facility.h"

namespace kobrel::shell {

/// Why the shell could not be built; its text follows "error while running marvane: ".
class ShellBuildError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class RunEvent { ready, exitRequested, exit };
using RunEventHandler = std::function<void(RunEvent)>;

class EventLoop;

class Shell {
  public:
    struct State;  // what the built shell owns; only the builder can make one
    Shell(std::unique_ptr<EventLoop> loop, std::unique_ptr<State> state);
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;
    ~Shell();

    /// Runs the window event loop. When the loop is ready the configured windows are created; when
    /// the last window has closed the process exits with 0, after a fault or a failed setup with
    /// 101. Never returns.
    [[noreturn]] void run(const RunEventHandler& onEvent);

  private:
    // The loop outlives the state, so a fault raised while the windows and the bridge are torn
    // down still decides the exit code.
    std::unique_ptr<EventLoop> loop_;
    std::unique_ptr<State> state_;
};

class ShellBuilder {
  public:
    /// The shell's defaults: no added facility, the web view's runtime where this build found it.
    ShellBuilder();

    /// Adds a facility; one already added under the same name is removed first.
    ShellBuilder& addFacility(std::unique_ptr<Facility> facility);

    /// Where the web view's process must be installed for windows to open (see the default).
    ShellBuilder& webProcessPath(std::string path);

    /// Creates the event loop and the web-view environment, registers the built-in facilities and
    /// then the added ones. Throws ShellBuildError.
    std::unique_ptr<Shell> build(AppContext context);

  private:
    std::vector<std::unique_ptr<Facility>> facilities_;
    std::string webProcessPath_;
};

}  // namespace kobrel::shell
