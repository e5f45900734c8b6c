// kobrel-service: options → configuration → server, and a clean end on SIGINT or SIGTERM.

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <mutex>
#include <thread>

#include "config/service-options.hpp"
#include "core/clock.hpp"
#include "http/cors-policy.hpp"
#include "http/service-server.hpp"
#include "market/fixture-market.hpp"
#include "market/synthetic-market.hpp"
#include "release/release-record.hpp"

namespace {

using namespace kobrel::service;

// Request threads, the signal waiter and the main thread all log, and this lock keeps their lines
// from interleaving.
std::mutex logMutex;

// Flushes after each line so the log shows up at once even when stdout is a pipe. It is also
// handed to the server as its log sink.
void logLine(const std::string& line) {
    std::lock_guard lock(logMutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

ServiceConfig configFrom(const ServiceOptions& options) {
    ServiceConfig config;
    config.host = options.host;
    config.port = options.port;
    // With no data folder given, the default is derived from XDG_DATA_HOME and HOME.
    config.dataDir = options.dataDir.empty()
                         ? defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                         : options.dataDir;
    // A market folder selects recorded fixtures. Otherwise a seeded synthetic market is built,
    // whose data end defaults to today's day number.
    if (options.marketDir) {
        config.market = std::make_shared<FixtureMarket>(*options.marketDir);
    } else {
        const DayNumber today = dayFromUnixMillis(systemNowMillis());
        config.market = std::make_shared<SyntheticMarket>(SyntheticMarketSettings{
            options.seed, options.dataEnd.value_or(today), options.minuteStart});
    }
    config.allowedOrigins =
        options.allowedOrigins.empty() ? CorsPolicy::defaultOrigins() : options.allowedOrigins;
    config.release =
        options.releaseFile ? loadReleaseRecord(*options.releaseFile) : defaultReleaseRecord();
    config.sms = options.sms;
    config.devOutbox = options.devOutbox;
    config.log = logLine;
    return config;
}

std::string urlHost(const std::string& host) {
    // IPv6 literals contain colons, so they are bracketed for the URL, for example "::1" →
    // "[::1]".
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace

int main(int argc, char** argv) {
    const OptionsResult parsed =
        parseServiceOptions(std::vector<std::string>(argv + 1, argv + argc));
    // Bad options exit with status 2, separate from the status 1 used for runtime failures below.
    if (!parsed.options) {
        std::cerr << "kobrel-service: " << parsed.error << '\n';
        return 2;
    }
    const ServiceOptions& options = *parsed.options;
    if (options.help) {
        std::cout << serviceUsage();
        return 0;
    }

    // The signals are taken by one waiting thread, so the request threads never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the server starts any thread, so every thread created later inherits the mask
    // and only sigwait can receive these signals.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Ignored so that writing to a client that has hung up returns an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    try {
        ServiceServer server(configFrom(options));
        const int port = server.bind();
        logLine("listening on http://" + urlHost(options.host) + ":" + std::to_string(port));
        if (options.devOutbox) logLine("dev outbox on: sign-in codes are written to this log");

        std::thread signalWaiter([&server, stopSignals] {
            int received = 0;
            sigwait(&stopSignals, &received);
            logLine(std::string("stopping on ") + (received == SIGINT ? "SIGINT" : "SIGTERM"));
            server.stop();
        });
        server.run();
        // A stop for another reason leaves the waiter blocked: wake it.
        pthread_kill(signalWaiter.native_handle(), SIGTERM);
        signalWaiter.join();
        logLine("stopped");
    } catch (const std::exception& error) {
        // Failures while building the configuration, constructing, binding or running the server
        // end here with status 1.
        std::cerr << "kobrel-service: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
