// The generator's model of the embedded front end: compressed files and page hashes laid out in
// their perfect-hash slots, the window icon, and an owning view for in-process use (tests,
// benchmarks) with the same lookup the executable runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "asset-table.h"
#include "front-end-files.h"
#include "perfect-hash-builder.h"

namespace kobrel::assetgen {

struct GeneratedAsset {
    std::string path;
    std::vector<std::uint8_t> compressed;
    std::size_t fileSize = 0;
};

struct GeneratedPage {
    std::string path;
    std::vector<std::string> scriptHashes;
};

struct GeneratedFrontEnd {
    std::uint64_t assetHashKey = 0;
    std::vector<DisplacementPair> assetDisplacements;
    std::vector<GeneratedAsset> assets;  // in slot order
    /// Hashes added to every page. The shell's page-side entry is a user script, which the
    /// page's policy does not govern, so no hash is needed for it and none is stored.
    std::vector<std::string> sharedScriptHashes;
    std::uint64_t pageHashKey = 0;
    std::vector<DisplacementPair> pageDisplacements;
    std::vector<GeneratedPage> pages;  // in slot order
    std::array<std::uint8_t, 32 * 32 * 4> icon{};
};

/// Compresses every file, hashes every HTML page's inline scripts, lays both tables out and
/// scales `iconPng` to the window icon.
[[nodiscard]] GeneratedFrontEnd buildFrontEnd(const std::vector<FrontEndFile>& files,
                                              const std::vector<std::uint8_t>& iconPng);

/// Owns the arrays that an AssetTable points into.
class OwnedAssetTable {
  public:
    explicit OwnedAssetTable(const GeneratedFrontEnd& generated);
    OwnedAssetTable(const OwnedAssetTable&) = delete;
    OwnedAssetTable& operator=(const OwnedAssetTable&) = delete;

    [[nodiscard]] const AssetTable& table() const { return table_; }

  private:
    std::vector<GeneratedAsset> assets_;
    std::vector<GeneratedPage> pages_;
    std::vector<std::string> shared_;
    std::vector<DisplacementPair> assetPairs_;
    std::vector<DisplacementPair> pagePairs_;
    std::vector<EmbeddedAsset> entries_;
    std::vector<CspHash> sharedHashes_;
    std::vector<std::vector<CspHash>> pageHashLists_;
    std::vector<PageHashes> pageEntries_;
    AssetTable table_;
};

}  // namespace kobrel::assetgen
