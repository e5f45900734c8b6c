/*
 * Pins the configuration that assembleAppContext produces: product names and version, security
 * settings, the single main window's size, limits and background, and the sizes of the catalog and
 * the allowed-command list. Changing any generated value means changing this test with it.
 */
#include "app-context.h"

#include <gtest/gtest.h>

#include "app-version.h"
#include "csp-builder.h"

namespace kobrel {
namespace {

TEST(AppContext, CarriesTheProductConfiguration) {
    // An empty asset table and a default icon are enough, since no check here looks at assets.
    const AppContext context = assembleAppContext(AssetTable{}, WindowIcon{});
    const ShellConfig& config = context.config;
    EXPECT_EQ(config.productName, "Kobrel");
    EXPECT_EQ(config.version, kAppVersionText);
    EXPECT_EQ(config.identifier.size(), 26u);
    EXPECT_TRUE(config.facilitySettings.empty());
    EXPECT_EQ(config.frontendDist, "../dist");
    // The policy is compared by its number of parsed parts, not by its text.
    EXPECT_EQ(parsePolicy(config.security.csp).size(), 9u);
    EXPECT_FALSE(config.security.freezePrototype);
    EXPECT_FALSE(config.security.assetProtocolEnabled);
    EXPECT_TRUE(config.security.headers.empty());

    ASSERT_EQ(config.windows.size(), 1u);
    const WindowSettings& window = config.windows.front();
    EXPECT_EQ(window.label, "main");
    EXPECT_TRUE(window.create);
    EXPECT_EQ(window.url, "index.html");
    EXPECT_EQ(window.title, "Kobrel");
    EXPECT_EQ(window.width, 1440);
    EXPECT_EQ(window.height, 860);
    EXPECT_EQ(window.minWidth, 1024);
    EXPECT_EQ(window.minHeight, 650);
    // Each optional position, limit and theme must be unset; any one set makes the expression
    // true.
    EXPECT_FALSE(window.maxWidth || window.maxHeight || window.x || window.y || window.theme);
    EXPECT_FALSE(window.center);
    EXPECT_EQ(window.backgroundColor, (Rgba{7, 16, 24, 255}));
    EXPECT_FALSE(window.zoomHotkeysEnabled);
    EXPECT_FALSE(window.incognito);
    EXPECT_FALSE(window.useHttpsScheme);
    EXPECT_TRUE(window.dragDropEnabled);
    EXPECT_FALSE(window.additionalBrowserArgs.has_value());

    EXPECT_EQ(context.product.name, "Kobrel");
    EXPECT_EQ(context.product.version.text(), kAppVersionText);
    EXPECT_EQ(context.product.description, "Kobrel客户端");
    EXPECT_EQ(context.product.packageName, "marvane");
    EXPECT_EQ(context.catalog.size(), 11u);
    EXPECT_EQ(context.capabilities.allowedCommands.size(), 101u);
}

}  // namespace
}  // namespace kobrel
