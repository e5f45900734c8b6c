/*
 * Checks what the build embeds: every asset is found again by recomputing its hash slot, and the
 * entry page is served through AssetResponder with a Content-Security-Policy header. The window
 * icon must be a 32 by 32 RGBA image that is not blank.
 */
#include "embedded-front-end.h"

#include <gtest/gtest.h>

#include "asset-responder.h"

namespace kobrel {
namespace {

// Whatever this build embedded (the real front end or the fixture): every entry sits in the slot
// its hash gives, decodes, and the entry page is there.
TEST(EmbeddedFrontEnd, EveryEntryIsFoundInItsSlotAndDecodes) {
    const AssetTable table = embeddedAssetTable();
    ASSERT_FALSE(table.assets.entries.empty());
    for (std::size_t slot = 0; slot < table.assets.entries.size(); ++slot) {
        const EmbeddedAsset& entry = table.assets.entries[slot];
        const PathHashes hashes = hashPath(table.assets.hashKey, entry.path);
        // The pair is chosen by hashes.g modulo the pair count, and slotFor must lead back to the
        // index where the entry actually sits, or find would look in the wrong slot.
        const DisplacementPair pair =
            table.assets.displacements[hashes.g % table.assets.displacements.size()];
        EXPECT_EQ(slotFor(hashes, pair, static_cast<std::uint32_t>(table.assets.entries.size())),
                  slot)
            << entry.path;
        // Compared by address: find must return the stored entry itself, not an equal copy.
        EXPECT_EQ(table.find(entry.path), &entry);
        EXPECT_TRUE(table.lookupAsset(entry.path).has_value()) << entry.path;
        EXPECT_TRUE(entry.path.starts_with('/'));
    }
    EXPECT_NE(table.find("/index.html"), nullptr);
    EXPECT_EQ(table.find("/no-such-file.js"), nullptr);
    EXPECT_NE(table.csp.perPage.find("/index.html"), nullptr);
}

TEST(EmbeddedFrontEnd, EntryPageIsServedWithThePolicy) {
    const AppContext context = buildAppContext(embeddedAssetTable());
    const AssetResponder responder(context.assets, context.config.security.csp);
    const AssetResponse response = responder.respond("kobrel://localhost/");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.contentType, "text/html");
    EXPECT_FALSE(response.header("Content-Security-Policy").empty());
}

TEST(EmbeddedFrontEnd, WindowIconIsTheScaledBrandIcon) {
    const WindowIcon& icon = embeddedWindowIcon();
    // 4096 bytes is 32 × 32 pixels of 4 bytes each, and alpha is every fourth byte starting at
    // index 3.
    EXPECT_EQ(icon.rgba.size(), 4096u);
    std::size_t opaque = 0;
    for (std::size_t i = 3; i < icon.rgba.size(); i += 4) opaque += icon.rgba[i] == 255;
    EXPECT_GT(opaque, 100u);
}

}  // namespace
}  // namespace kobrel
