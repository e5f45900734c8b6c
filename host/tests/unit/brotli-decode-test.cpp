/*
 * Tests brotliDecode on streams from assetgen::brotliEncode: round trips of repetitive text, a PNG
 * and empty input, and damaged streams that decode to std::nullopt. The last test damages one
 * asset inside a generated table. The asset is still listed there, but it no longer decodes, and
 * AssetResponder then answers that path with the entry page.
 */
#include "brotli-decode.h"

#include <gtest/gtest.h>

#include "asset-responder.h"
#include "brotli-encode.h"
#include "test-front-end.h"

namespace kobrel {
namespace {

using testing::bytesOf;

TEST(BrotliDecode, RoundTripsTextAndBinary) {
    std::string text;
    // 20000 short lines cycling through 97 numbers give a large, highly repetitive input that
    // spans many compressed bytes.
    for (int i = 0; i < 20000; ++i) text += "candle " + std::to_string(i % 97) + "\n";
    const auto original = bytesOf(text);
    EXPECT_EQ(brotliDecode(assetgen::brotliEncode(original)), original);
    const auto png = testing::iconPng();
    EXPECT_EQ(brotliDecode(assetgen::brotliEncode(png)), png);
    // An encoded empty input decodes to an empty vector, whereas a zero-byte stream counts as
    // absent further down.
    EXPECT_EQ(brotliDecode(assetgen::brotliEncode({})), std::vector<std::uint8_t>{});
}

TEST(BrotliDecode, DamagedStreamsCountAsAbsent) {
    const auto stream = assetgen::brotliEncode(bytesOf(std::string(5000, 'k') + "obrel"));
    auto truncated = stream;
    truncated.resize(stream.size() / 2);
    auto trailing = stream;
    // A single byte after a complete stream is treated as damage, not ignored.
    trailing.push_back(0x42);
    // An arbitrary byte run that does not form a valid stream.
    const std::vector<std::uint8_t> garbage = {0xff, 0xff, 0xff, 0xff, 0x00, 0x13};

    EXPECT_EQ(brotliDecode(truncated), std::nullopt);
    EXPECT_EQ(brotliDecode(trailing), std::nullopt);
    EXPECT_EQ(brotliDecode(garbage), std::nullopt);
    EXPECT_EQ(brotliDecode({}), std::nullopt);
}

TEST(BrotliDecode, DamagedEntryFallsThroughToTheEntryPage) {
    testing::TestFrontEnd frontEnd = testing::makeFrontEnd(testing::typicalFiles());
    // Damage the script's stream in the table's own storage.
    for (auto& asset : frontEnd.generated.assets) {
        // Cutting the stored stream to 3 bytes leaves the entry in place but makes it undecodable.
        if (asset.path == "/assets/index-D159XQuN.js") asset.compressed.resize(3);
    }
    const assetgen::OwnedAssetTable damaged(frontEnd.generated);
    EXPECT_EQ(damaged.table().lookupAsset("/assets/index-D159XQuN.js"), std::nullopt);
    // find still locates the entry; only lookupAsset, which decodes, reports it as missing.
    EXPECT_NE(damaged.table().find("/assets/index-D159XQuN.js"), nullptr);

    const AssetResponder responder(damaged.table(), "default-src 'self'");
    const AssetResponse response = responder.respond("kobrel://localhost/assets/index-D159XQuN.js");
    // The script path is answered with status 200 and the body of /index.html as text/html, not
    // with the damaged script.
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.contentType, "text/html");
    EXPECT_EQ(response.body, *damaged.table().lookupAsset("/index.html"));
}

}  // namespace
}  // namespace kobrel
