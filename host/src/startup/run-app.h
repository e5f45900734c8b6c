// The start function: builds the generated context, builds the shell around it and runs the window
// event loop until the last window has closed.
#pragma once

#include <optional>
#include <string>

#include "shell/shell.h"
#include "startup-thread.h"

namespace kobrel {

/// What a test executable may replace; the shipped program uses the defaults.
struct StartOptions {
    ContextBuilder buildContext;                // the generated builder when empty
    std::optional<std::string> webProcessPath;  // the shell's default when empty
    shell::RunEventHandler onRunEvent;          // nothing is done on any event when empty
};

/// Never returns: the process ends with the event loop's exit code (0), or 101 after a failed
/// start.
[[noreturn]] void runApp();
[[noreturn]] void runApp(const StartOptions& options);

}  // namespace kobrel
