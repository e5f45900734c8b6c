#include "main-thread.h"

#include <glib.h>

#include <exception>
#include <memory>
#include <utility>

#include "event-loop.h"

namespace kobrel::shell {

namespace {

void runGuarded(const std::function<void()>& work) noexcept {
    try {
        work();
    } catch (const std::exception& error) {
        reportMainThreadFault(error.what());
    } catch (...) {
        reportMainThreadFault("unknown exception");
    }
}

gboolean runWork(gpointer data) {
    runGuarded(*static_cast<std::function<void()>*>(data));
    return G_SOURCE_REMOVE;
}

void deleteWork(gpointer data) {
    std::unique_ptr<std::function<void()>>(static_cast<std::function<void()>*>(data)).reset();
}

}  // namespace

void runOnMainThread(std::function<void()> work) {
    if (EventLoop::onLoopThread()) {
        runGuarded(work);
        return;
    }
    // Queued, not invoked: from another thread g_main_context_invoke would run the work right
    // there whenever the loop is not running, before it starts or after it has ended.
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    g_idle_add_full(G_PRIORITY_DEFAULT, runWork, owned.release(), deleteWork);
}

}  // namespace kobrel::shell
