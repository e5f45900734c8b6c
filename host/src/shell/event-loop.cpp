#include "event-loop.h"

#include <gtk/gtk.h>

#include <cstdio>

namespace kobrel::shell {

int EventLoop::run() {
    running_ = true;
    if (!quitting_) gtk_main();
    running_ = false;
    return exitCode_;
}

void EventLoop::quit(int exitCode) {
    // A fault outranks a normal end that was already under way.
    if (quitting_) {
        if (exitCode != kExitNormal) exitCode_ = exitCode;
        return;
    }
    quitting_ = true;
    exitCode_ = exitCode;
    if (running_) gtk_main_quit();
}

void EventLoop::fault(std::string_view what) {
    std::fprintf(stderr, "fault in a window callback: %.*s\n", static_cast<int>(what.size()),
                 what.data());
    quit(kExitFailure);
}

}  // namespace kobrel::shell
