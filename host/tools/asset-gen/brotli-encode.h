// Brotli compression of the embedded files at the highest quality: done once per build, so the
// slow encoder costs nothing at run time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kobrel::assetgen {

/// Throws std::runtime_error when the encoder fails.
[[nodiscard]] std::vector<std::uint8_t> brotliEncode(std::span<const std::uint8_t> data);

}  // namespace kobrel::assetgen
