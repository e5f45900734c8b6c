// SipHash-1-3 in its 128-bit output form: the keyed hash of the embedded asset table's lookup.
// The generator and the lookup must agree on it bit for bit, so both use this one function.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kobrel {

struct Hash128 {
    std::uint64_t first = 0;   // the first 64-bit half of the output
    std::uint64_t second = 0;  // the second half
    friend bool operator==(const Hash128&, const Hash128&) = default;
};

[[nodiscard]] Hash128 sipHash13x128(std::uint64_t key0, std::uint64_t key1,
                                    std::span<const std::uint8_t> data);
[[nodiscard]] Hash128 sipHash13x128(std::uint64_t key0, std::uint64_t key1, std::string_view data);

/// The whole family, for checking the implementation against the published vectors of its other
/// members: `compressionRounds`-`finalizationRounds`, 64-bit output (in `first`, `second` 0) or
/// 128-bit output.
[[nodiscard]] Hash128 sipHash(unsigned compressionRounds, unsigned finalizationRounds,
                              bool wideOutput, std::uint64_t key0, std::uint64_t key1,
                              std::span<const std::uint8_t> data);

}  // namespace kobrel
