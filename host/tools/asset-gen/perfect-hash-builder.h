// Chooses the hash key and displacement pairs of a perfect-hash table so that every path lands
// in a slot of its own under the lookup that the host runs (core/perfect-hash.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "perfect-hash.h"

namespace kobrel::assetgen {

struct PerfectHashLayout {
    std::uint64_t hashKey = 0;
    std::vector<DisplacementPair> displacements;
    /// slotOrder[slot] = index into the input paths of the entry stored in that slot.
    std::vector<std::size_t> slotOrder;
};

/// Deterministic: the same paths give the same layout. Paths must be distinct.
/// Throws std::runtime_error if no layout is found (practically impossible).
[[nodiscard]] PerfectHashLayout buildPerfectHash(const std::vector<std::string>& paths);

}  // namespace kobrel::assetgen
