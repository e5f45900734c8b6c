/*
 * Decodes a PNG to RGBA with libpng's simplified API and area-averages it into a 32 x 32 icon. In
 * decodePng, PngImageGuard frees the libpng state on every exit, thrown errors included.
 * scaleToWindowIcon fits the longer side to 32 pixels and centres the image. For each target pixel
 * it sums the source pixels, weighted by overlap area and alpha, so transparent pixels carry no
 * colour.
 */
#include "icon-scaler.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace kobrel::assetgen {
namespace {

constexpr std::uint32_t kSide = 32;

struct PngImageGuard {
    png_image image{};
    // The simplified API needs version set before reading begins.
    PngImageGuard() { image.version = PNG_IMAGE_VERSION; }
    ~PngImageGuard() { png_image_free(&image); }
    PngImageGuard(const PngImageGuard&) = delete;
    PngImageGuard& operator=(const PngImageGuard&) = delete;
};

}  // namespace

RgbaImage decodePng(std::span<const std::uint8_t> png) {
    PngImageGuard guard;
    if (png_image_begin_read_from_memory(&guard.image, png.data(), png.size()) == 0) {
        throw std::runtime_error(std::string("not a PNG image: ") + guard.image.message);
    }
    // Setting RGBA after the header is read makes libpng convert any colour type to 4 bytes per
    // pixel; PNG_IMAGE_SIZE is then width * height * 4.
    guard.image.format = PNG_FORMAT_RGBA;
    RgbaImage out;
    out.width = guard.image.width;
    out.height = guard.image.height;
    out.pixels.resize(PNG_IMAGE_SIZE(guard.image));
    // A row stride of 0 means tightly packed rows.
    if (png_image_finish_read(&guard.image, nullptr, out.pixels.data(), 0, nullptr) == 0) {
        throw std::runtime_error(std::string("damaged PNG image: ") + guard.image.message);
    }
    return out;
}

std::array<std::uint8_t, 32 * 32 * 4> scaleToWindowIcon(const RgbaImage& image) {
    if (image.width == 0 || image.height == 0) throw std::runtime_error("empty icon image");
    // A 64 x 48 image gives scale 0.5, a drawn size of 32 x 24, left 0 and top 4, so rows 0-3 and
    // 28-31 stay transparent.
    const double scale =
        static_cast<double>(kSide) / static_cast<double>(std::max(image.width, image.height));
    const double drawnWidth = image.width * scale;
    const double drawnHeight = image.height * scale;
    const double left = (kSide - drawnWidth) / 2;
    const double top = (kSide - drawnHeight) / 2;

    std::array<std::uint8_t, 32 * 32 * 4> icon{};
    for (std::uint32_t ty = 0; ty < kSide; ++ty) {
        for (std::uint32_t tx = 0; tx < kSide; ++tx) {
            // The target pixel's square, in source pixel coordinates.
            const double sx0 = std::max(0.0, (tx - left) / scale);
            const double sx1 = std::min<double>(image.width, (tx + 1 - left) / scale);
            const double sy0 = std::max(0.0, (ty - top) / scale);
            const double sy1 = std::min<double>(image.height, (ty + 1 - top) / scale);
            // A target square wholly outside the drawn image gets an empty range here.
            if (sx1 <= sx0 || sy1 <= sy0) continue;  // padding: stays transparent
            double red = 0, green = 0, blue = 0, alpha = 0, area = 0;
            for (auto sy = static_cast<std::uint32_t>(sy0); sy < sy1; ++sy) {
                // The overlap of source row sy with the target square; rows cut by its edges count
                // only in part.
                const double wy = std::min<double>(sy + 1, sy1) - std::max<double>(sy, sy0);
                for (auto sx = static_cast<std::uint32_t>(sx0); sx < sx1; ++sx) {
                    const double wx = std::min<double>(sx + 1, sx1) - std::max<double>(sx, sx0);
                    const double weight = wx * wy;
                    const std::uint8_t* p = &image.pixels[(std::size_t{sy} * image.width + sx) * 4];
                    const double a = p[3] / 255.0;
                    // Colour is weighted by alpha while summing and divided by the alpha total
                    // below, so a fully transparent source pixel adds nothing to the colour.
                    red += p[0] * a * weight;
                    green += p[1] * a * weight;
                    blue += p[2] * a * weight;
                    alpha += a * weight;
                    area += weight;
                }
            }
            // The pixel's coverage of the picture also scales its opacity at the edges.
            const double coverage = (sx1 - sx0) * (sy1 - sy0) * scale * scale;
            std::uint8_t* out = &icon[(std::size_t{ty} * kSide + tx) * 4];
            // With no opacity at all the colour stays 0 from the zeroed array.
            if (alpha > 0) {
                out[0] = static_cast<std::uint8_t>(std::lround(red / alpha));
                out[1] = static_cast<std::uint8_t>(std::lround(green / alpha));
                out[2] = static_cast<std::uint8_t>(std::lround(blue / alpha));
            }
            out[3] = static_cast<std::uint8_t>(
                std::lround(std::clamp(alpha / area * coverage, 0.0, 1.0) * 255.0));
        }
    }
    return icon;
}

}  // namespace kobrel::assetgen
