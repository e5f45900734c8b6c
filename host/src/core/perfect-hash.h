// The compress-hash-displace table used for the embedded assets and the per-page CSP hashes:
// one keyed hash of the path picks a displacement pair, the pair picks the slot, and one
// comparison confirms. The table is generated at build time and never copied at run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kobrel {

struct DisplacementPair {
    std::uint32_t d1 = 0;
    std::uint32_t d2 = 0;
};

/// The three 32-bit words of a path's hash that place it in the table.
struct PathHashes {
    std::uint32_t g = 0;   // upper half of the first output word: chooses the displacement pair
    std::uint32_t f1 = 0;  // lower half of the first output word
    std::uint32_t f2 = 0;  // lower half of the second output word
};

[[nodiscard]] PathHashes hashPath(std::uint64_t hashKey, std::string_view path);

/// (d2 + f1 * d1 + f2) mod entryCount in 32-bit wrap-around arithmetic.
[[nodiscard]] std::uint32_t slotFor(const PathHashes& hashes, DisplacementPair pair,
                                    std::uint32_t entryCount);

/// A read-only table over constant data. `Entry` has a `path` member (std::string_view).
template <class Entry>
struct PerfectHashMap {
    std::uint64_t hashKey = 0;
    std::span<const DisplacementPair> displacements;
    std::span<const Entry> entries;  // in slot order

    /// The entry whose path equals `path` byte for byte, or nullptr.
    [[nodiscard]] const Entry* find(std::string_view path) const {
        if (entries.empty() || displacements.empty()) return nullptr;
        const PathHashes hashes = hashPath(hashKey, path);
        const DisplacementPair pair = displacements[hashes.g % displacements.size()];
        const std::uint32_t slot =
            slotFor(hashes, pair, static_cast<std::uint32_t>(entries.size()));
        const Entry& entry = entries[slot];
        return entry.path == path ? &entry : nullptr;
    }
};

}  // namespace kobrel
