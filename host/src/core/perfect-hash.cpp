/*
 * Splits one keyed 128-bit hash of a path into three placement words, dropping the second word's
 * upper half, then combines them with a displacement pair into a slot.
 */
#include "perfect-hash.h"

#include "siphash.h"

namespace kobrel {

PathHashes hashPath(std::uint64_t hashKey, std::string_view path) {
    const Hash128 h = sipHash13x128(0, hashKey, path);
    return PathHashes{static_cast<std::uint32_t>(h.first >> 32),
                      static_cast<std::uint32_t>(h.first), static_cast<std::uint32_t>(h.second)};
}

std::uint32_t slotFor(const PathHashes& hashes, DisplacementPair pair, std::uint32_t entryCount) {
    // Unsigned 32-bit arithmetic wraps exactly as the generator assumed.
    const std::uint32_t mixed = pair.d2 + hashes.f1 * pair.d1 + hashes.f2;
    // entryCount must be nonzero; find returns early on an empty table.
    return mixed % entryCount;
}

}  // namespace kobrel
