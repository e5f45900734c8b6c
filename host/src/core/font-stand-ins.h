// Stand-ins for the Chinese families the page's styles name. Its stack names the families of the
// desktops it was drawn for ('PingFang SC', 'Microsoft YaHei'); on a Linux desktop neither is
// installed, so every Chinese glyph took the web view's per-character fallback search, which costs
// more than a hundred milliseconds before the first screen. A fontconfig file that binds those
// names strongly to installed CJK families lets the web view take them as the named fonts.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kobrel {

struct FontStandIn {
    std::string_view family;  ///< the name the page's styles ask for
    std::span<const std::string_view>
        accepted;  ///< installed families taken in its place, in order
};

/// The families the page names that are replaced where they are missing.
std::span<const FontStandIn> fontStandIns();

/// A fontconfig configuration that first includes `baseConfig` (the user's own configuration,
/// skipped if missing) and then adds every stand-in after its family, so a real installation of
/// the named family still wins.
std::string fontStandInConfig(std::string_view baseConfig);

}  // namespace kobrel
