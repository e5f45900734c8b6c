// The front end embedded in the executable: each file Brotli-compressed under its URL path in a
// perfect-hash table, plus the script and style hashes that the responder adds to the content
// security policy of served pages. Generated at build time (host/tools), constant afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "perfect-hash.h"

namespace kobrel {

struct EmbeddedAsset {
    std::string_view path;                     // begins with "/", exactly as the page asks for it
    std::span<const std::uint8_t> compressed;  // one complete Brotli stream
};

enum class CspHashKind { script, style };

struct CspHash {
    CspHashKind kind = CspHashKind::script;
    std::string_view text;  // source form: 'sha256-<base64>'
};

struct PageHashes {
    std::string_view path;  // an HTML page's path, e.g. "/index.html"
    std::span<const CspHash> hashes;
};

struct CspHashes {
    /// Added to the policy of every served HTML page.
    std::span<const CspHash> shared;
    /// Each HTML page's own hashes (its inline scripts), by path.
    PerfectHashMap<PageHashes> perPage;
};

struct AssetTable {
    PerfectHashMap<EmbeddedAsset> assets;
    CspHashes csp;

    /// The entry stored under exactly this path, still compressed, or nullptr.
    [[nodiscard]] const EmbeddedAsset* find(std::string_view path) const {
        return assets.find(path);
    }
    /// The decompressed file, or nullopt when it is not in the table or does not decode.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> lookupAsset(std::string_view path) const;
    /// The shared hashes followed by the page's own ones.
    [[nodiscard]] std::vector<CspHash> hashesForPage(std::string_view pagePath) const;
};

}  // namespace kobrel
