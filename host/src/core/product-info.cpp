/*
 * Formats a version as dotted decimal and assembles the fixed product record, whose version comes
 * from the build's numeric version constants.
 */
#include "product-info.h"

#include "app-version.h"

namespace kobrel {

std::string SemanticVersion::text() const {
    // Each part prints in plain decimal with no padding: {1, 2, 10} gives "1.2.10".
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

ProductInfo buildProductInfo() {
    return ProductInfo{
        .name = "Kobrel",
        .version = SemanticVersion{kAppVersionMajor, kAppVersionMinor, kAppVersionPatch},
        .authors = "Kobrel",
        .description = "Kobrel客户端",
        .packageName = "marvane",
    };
}

}  // namespace kobrel
