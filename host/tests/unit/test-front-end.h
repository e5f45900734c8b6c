// Small in-memory front ends for the units: laid out, compressed and hashed by the same
// generator code that builds the executable's table.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "front-end-table.h"

namespace kobrel::testing {

std::vector<std::uint8_t> bytesOf(std::string_view text);
std::vector<std::uint8_t> iconPng();

/// Files by URL path with their contents.
using FileList = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

struct TestFrontEnd {
    assetgen::GeneratedFrontEnd generated;
    std::unique_ptr<assetgen::OwnedAssetTable> owned;
    [[nodiscard]] const AssetTable& table() const { return owned->table(); }
};

TestFrontEnd makeFrontEnd(const FileList& files);

/// An entry page, a script, a style sheet and a PNG, like the real build's.
FileList typicalFiles();

}  // namespace kobrel::testing
