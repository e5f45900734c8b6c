#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>

namespace kobrel::service {

// The latest release announced at /api/downloads/latest. The default announces this build's own
// version, so that nothing newer is offered.
nlohmann::json defaultReleaseRecord();

// Reads a release record: `version` is required; `minimumVersion` defaults to `version`,
// `forceUpdate` to false, `releaseNotes` to empty, and each download entry needs `url` and `name`.
// Throws std::runtime_error naming what is wrong.
nlohmann::json loadReleaseRecord(const std::filesystem::path& file);
nlohmann::json checkedReleaseRecord(const nlohmann::json& record);

}  // namespace kobrel::service
