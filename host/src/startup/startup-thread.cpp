/*
 * Builds the application context on a thread of its own with an 8 MiB stack and waits for it at
 * once, so the caller sees a plain synchronous call. A failure to set up the thread, or one inside
 * the builder, prints one line and ends the process with 101 without unwinding.
 */
#include "startup-thread.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <utility>

namespace kobrel {

namespace {

// Lives on the caller's stack; the builder reference stays valid because the caller is blocked in
// pthread_join until the thread ends.
struct StartupJob {
    AssetTable assets;
    const ContextBuilder& build;
    std::optional<AppContext> context;
};

void* runStartupJob(void* data) {
    auto& job = *static_cast<StartupJob*>(data);
    pthread_setname_np(pthread_self(), kStartupThreadName);
    try {
        job.context.emplace(job.build(std::move(job.assets)));
    } catch (...) {
        // Nothing of the start-up can go on; the main thread is not unwound.
        std::fputs("the generated context failed while it was being created\n", stderr);
        std::_Exit(101);
    }
    return nullptr;
}

[[noreturn]] void cannotCreateThread() {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    std::_Exit(101);
}

}  // namespace

AppContext buildOnStartupThread(AssetTable assets, const ContextBuilder& build) {
    StartupJob job{std::move(assets), build, std::nullopt};
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) cannotCreateThread();
    if (pthread_attr_setstacksize(&attributes, kStartupThreadStack) != 0) cannotCreateThread();
    pthread_t thread;
    const int created = pthread_create(&thread, &attributes, runStartupJob, &job);
    pthread_attr_destroy(&attributes);
    if (created != 0) cannotCreateThread();
    pthread_join(thread, nullptr);
    // The optional is filled here, since the builder's only other way out ends the process.
    return std::move(*job.context);
}

}  // namespace kobrel
