// Reading the built front end from its folder: every regular file under it, by URL path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kobrel::assetgen {

struct FrontEndFile {
    std::string urlPath;  // "/" + the path relative to the folder, "/" separated
    std::filesystem::path source;
    std::vector<std::uint8_t> bytes;
};

/// Sorted by URL path. Throws std::runtime_error when the folder or "index.html" is missing.
[[nodiscard]] std::vector<FrontEndFile> readFrontEnd(const std::filesystem::path& folder);

[[nodiscard]] std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& file);

}  // namespace kobrel::assetgen
