/*
 * Loads the built front end from disk. readFrontEnd walks the folder recursively, skips source
 * maps and dot-named entries, and reads each regular file whole with readFileBytes. It returns the
 * files sorted by URL path once it has checked that "/index.html" is among them.
 */
#include "front-end-files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kobrel::assetgen {

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<FrontEndFile> readFrontEnd(const std::filesystem::path& folder) {
    if (!std::filesystem::is_directory(folder)) {
        throw std::runtime_error("front-end folder not found: " + folder.string());
    }
    std::vector<FrontEndFile> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        // generic_string uses '/' separators on every platform, so "assets\app.js" on Windows
        // becomes "assets/app.js".
        const std::string relative = entry.path().lexically_relative(folder).generic_string();
        // Source maps and dotfiles are build by-products the page never asks for.
        if (relative.ends_with(".map") || relative.starts_with('.') ||
            relative.find("/.") != std::string::npos) {
            continue;
        }
        files.push_back(FrontEndFile{"/" + relative, entry.path(), readFileBytes(entry.path())});
    }
    // Directory iteration order is unspecified, so sorting gives the same file list, and so the
    // same layout indices, on every run.
    std::sort(files.begin(), files.end(),
              [](const FrontEndFile& a, const FrontEndFile& b) { return a.urlPath < b.urlPath; });
    if (std::none_of(files.begin(), files.end(),
                     [](const FrontEndFile& f) { return f.urlPath == "/index.html"; })) {
        throw std::runtime_error("the front end has no index.html in " + folder.string());
    }
    return files;
}

}  // namespace kobrel::assetgen
