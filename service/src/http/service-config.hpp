#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "auth/password-hash.hpp"
#include "core/clock.hpp"
#include "http/connection-server.hpp"
#include "market/market-data.hpp"

namespace kobrel::service {

using LogSink = std::function<void(const std::string& line)>;

// Everything the server needs, resolved from the command line by main (or set by tests).
struct ServiceConfig {
    std::string host = "127.0.0.1";
    int port = 8650;
    std::filesystem::path dataDir;
    std::shared_ptr<const MarketData> market;
    std::vector<std::string> allowedOrigins;
    nlohmann::json release;
    bool sms = false;
    bool devOutbox = false;
    Clock clock = systemNowMillis;
    PasswordHashCost hashCost = PasswordHashCost::Interactive;
    LogSink log;
    bool logRequests = true;
    // How often lapsed sessions and codes are deleted while serving (they are also deleted at
    // start).
    std::chrono::milliseconds sweepInterval{10 * 60 * 1000};
    ConnectionLimits connections;
};

}  // namespace kobrel::service
