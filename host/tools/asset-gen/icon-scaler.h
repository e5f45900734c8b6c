// Reduces the brand icon to the 32 x 32 RGBA window icon at build time.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace kobrel::assetgen {

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // non-premultiplied RGBA, rows top to bottom
};

/// Decodes a PNG of any colour type. Throws std::runtime_error on a damaged file.
[[nodiscard]] RgbaImage decodePng(std::span<const std::uint8_t> png);

/// Area-averages `image` into a 32 x 32 square (aspect kept, centred on transparency), weighting
/// colour by alpha so transparent pixels do not darken the edges.
[[nodiscard]] std::array<std::uint8_t, 32 * 32 * 4> scaleToWindowIcon(const RgbaImage& image);

}  // namespace kobrel::assetgen
