// Decompression of the embedded Brotli streams. A stream that does not decode completely is
// treated as missing, never served half-way.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kobrel {

/// The decoded bytes, or nullopt for a damaged or truncated stream.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> brotliDecode(
    std::span<const std::uint8_t> stream);

}  // namespace kobrel
