/*
 * Checks scaleToWindowIcon, which fits an RgbaImage into a 32 by 32 RGBA array, and also
 * decodePng. A flat colour survives scaling up and down, a wide image is centred with transparent
 * margins, and colours are weighted by alpha.
 */
#include "icon-scaler.h"

#include <gtest/gtest.h>

#include "test-front-end.h"

namespace kobrel::assetgen {
namespace {

RgbaImage solid(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> rgba) {
    RgbaImage image{width, height, {}};
    for (std::uint32_t i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), rgba.begin(), rgba.end());
    return image;
}

std::array<std::uint8_t, 4> pixel(const std::array<std::uint8_t, 4096>& icon, int x, int y) {
    // Pixels are row-major at 4 bytes each, so (16, 16) starts at byte (16 × 32 + 16) × 4 = 2112.
    const auto* p = &icon[static_cast<std::size_t>(y * 32 + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(IconScaler, SolidSquareStaysSolidAtEverySourceSize) {
    // A side of 7 is scaled up, 32 is kept, and 100 and 512 are scaled down, 100 by a factor that
    // is not a whole number.
    for (std::uint32_t side : {7u, 32u, 100u, 512u}) {
        const auto icon = scaleToWindowIcon(solid(side, side, {7, 16, 24, 255}));
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                ASSERT_EQ(pixel(icon, x, y), (std::array<std::uint8_t, 4>{7, 16, 24, 255}))
                    << side << " at " << x << "," << y;
            }
        }
    }
}

TEST(IconScaler, WideImageIsCentredOnTransparency) {
    // Fitted to 32 wide, the 2:1 image is about 16 rows tall, so the top and bottom rows fall in
    // the margin.
    const auto icon = scaleToWindowIcon(solid(64, 32, {255, 0, 0, 255}));
    EXPECT_EQ(pixel(icon, 16, 0)[3], 0);
    EXPECT_EQ(pixel(icon, 16, 31)[3], 0);
    EXPECT_EQ(pixel(icon, 16, 16), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
}

TEST(IconScaler, TransparentPixelsDoNotDarkenColour) {
    RgbaImage image = solid(3, 1, {0, 0, 0, 0});
    image.pixels[0] = 200;  // one opaque light pixel beside transparent black ones
    image.pixels[3] = 255;
    const auto icon = scaleToWindowIcon(image);
    const auto mixed = pixel(icon, 10, 16);  // straddles the opaque and a transparent pixel
    // Transparent neighbours add coverage but no colour, so red stays 200 and only alpha ends up
    // between 0 and 255.
    EXPECT_EQ(mixed[0], 200);
    EXPECT_GT(mixed[3], 0);
    EXPECT_LT(mixed[3], 255);
}

TEST(IconScaler, BrandIconDecodesAndScales) {
    const RgbaImage brand = decodePng(testing::iconPng());
    EXPECT_GT(brand.width, 32u);
    const auto icon = scaleToWindowIcon(brand);
    EXPECT_GT(pixel(icon, 16, 16)[3], 0);
    EXPECT_THROW((void)decodePng(testing::bytesOf("not a png")), std::runtime_error);
}

}  // namespace
}  // namespace kobrel::assetgen
