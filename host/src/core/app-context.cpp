/*
 * Assembles the start-up context: it builds the configuration, product information and permission
 * catalogue, resolves the capability set from that catalogue, and moves them into one AppContext
 * with the given assets and icon.
 */
#include "app-context.h"

namespace kobrel {

AppContext assembleAppContext(AssetTable assets, const WindowIcon& icon) {
    ShellConfig config = buildShellConfig();
    ProductInfo product = buildProductInfo();
    PermissionCatalog catalog = buildPermissionCatalog();
    CapabilitySet capabilities = buildCapabilitySet(catalog);
    return AppContext{
        .config = std::move(config),
        .assets = assets,
        .icon = icon,
        .product = std::move(product),
        .catalog = std::move(catalog),
        .capabilities = std::move(capabilities),
    };
}

}  // namespace kobrel
