// Everything the shell needs at start, built once on the start-up thread and handed to the shell
// whole; nothing in it changes afterwards.
#pragma once

#include <array>
#include <cstdint>

#include "asset-table.h"
#include "capability-set.h"
#include "permission-catalog.h"
#include "product-info.h"
#include "shell-config.h"

namespace kobrel {

/// The default icon of every window: 32 x 32 pixels, 8-bit RGBA, rows top to bottom.
struct WindowIcon {
    static constexpr int kWidth = 32;
    static constexpr int kHeight = 32;
    std::array<std::uint8_t, 4096> rgba{};
};

struct AppContext {
    ShellConfig config;
    AssetTable assets;
    WindowIcon icon;
    ProductInfo product;
    PermissionCatalog catalog;
    CapabilitySet capabilities;
};

/// Builds the configuration, product information, catalogue and capability set and assembles
/// the context around `assets` and `icon`. Throws std::exception on failure.
[[nodiscard]] AppContext assembleAppContext(AssetTable assets, const WindowIcon& icon);

}  // namespace kobrel
