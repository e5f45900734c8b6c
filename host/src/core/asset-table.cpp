/*
 * Implements the two AssetTable queries that need more than a hash lookup: each call decodes the
 * found entry's Brotli stream afresh, and page hashes are merged after the shared ones.
 */
#include "asset-table.h"

#include "brotli-decode.h"

namespace kobrel {

std::optional<std::vector<std::uint8_t>> AssetTable::lookupAsset(std::string_view path) const {
    const EmbeddedAsset* asset = find(path);
    if (asset == nullptr) return std::nullopt;
    return brotliDecode(asset->compressed);
}

std::vector<CspHash> AssetTable::hashesForPage(std::string_view pagePath) const {
    std::vector<CspHash> hashes(csp.shared.begin(), csp.shared.end());
    // A page with no perPage entry gets only the shared hashes.
    if (const PageHashes* page = csp.perPage.find(pagePath)) {
        hashes.insert(hashes.end(), page->hashes.begin(), page->hashes.end());
    }
    return hashes;
}

}  // namespace kobrel
