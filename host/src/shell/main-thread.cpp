#include "main-thread.h"

#include <glib.h>

#include <memory>
#include <utility>

namespace kobrel::shell {

namespace {

gboolean runWork(gpointer data) {
    // Nothing may unwind into GLib; work is expected to guard itself.
    try {
        (*static_cast<std::function<void()>*>(data))();
    } catch (...) {
    }
    return G_SOURCE_REMOVE;
}

void deleteWork(gpointer data) {
    std::unique_ptr<std::function<void()>>(static_cast<std::function<void()>*>(data)).reset();
}

}  // namespace

void runOnMainThread(std::function<void()> work) {
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, runWork, owned.release(), deleteWork);
}

}  // namespace kobrel::shell
