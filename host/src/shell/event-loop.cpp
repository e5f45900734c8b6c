#include "event-loop.h"

#include <gtk/gtk.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace kobrel::shell {

namespace {
// Loops are made and destroyed on the main thread, which alone reads `currentLoop`; other threads
// only ask which thread that is.
EventLoop* currentLoop = nullptr;
std::atomic<std::thread::id> loopThread{};

void writeFault(std::string_view what) {
    std::fprintf(stderr, "fault in a window callback: %.*s\n", static_cast<int>(what.size()),
                 what.data());
}
}  // namespace

EventLoop::EventLoop() : previous_(std::exchange(currentLoop, this)) {
    loopThread = std::this_thread::get_id();
}

EventLoop::~EventLoop() {
    currentLoop = previous_;
    if (currentLoop == nullptr) loopThread = std::thread::id();
}

EventLoop* EventLoop::current() { return currentLoop; }

bool EventLoop::onLoopThread() { return loopThread.load() == std::this_thread::get_id(); }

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
    writeFault(what);
    quit(kExitFailure);
}

void reportMainThreadFault(std::string_view what) {
    if (EventLoop* loop = EventLoop::current()) {
        loop->fault(what);
        return;
    }
    writeFault(what);
    std::fflush(nullptr);
    std::_Exit(kExitFailure);
}

}  // namespace kobrel::shell
