#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/civil-date.hpp"

namespace kobrel::service {

struct ServiceOptions {
    int port = 8650;
    std::string host = "127.0.0.1";
    std::filesystem::path dataDir;  // empty: the default under the user's data home
    std::optional<std::filesystem::path> marketDir;  // fixture market instead of the synthetic one
    std::vector<std::string> allowedOrigins;         // empty: the default list
    std::optional<std::filesystem::path> releaseFile;
    bool sms = false;
    std::optional<DayNumber> dataEnd;  // empty: today (UTC)
    DayNumber minuteStart = dayFromCivil({2026, 1, 5});
    std::uint64_t seed = 20260105;
    bool devOutbox = false;
    bool help = false;
};

struct OptionsResult {
    std::optional<ServiceOptions> options;
    std::string error;  // set when options is empty
};

OptionsResult parseServiceOptions(const std::vector<std::string>& arguments);
std::string serviceUsage();

// $XDG_DATA_HOME/kobrel-service, else ~/.local/share/kobrel-service.
std::filesystem::path defaultDataDir(const char* xdgDataHome, const char* home);

}  // namespace kobrel::service
