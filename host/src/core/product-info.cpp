#include "product-info.h"

namespace kobrel {

std::string SemanticVersion::text() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

ProductInfo buildProductInfo() {
    return ProductInfo{
        .name = "Kobrel",
        .version = SemanticVersion{0, 1, 0},
        .authors = "Kobrel",
        .description = "Kobrel客户端",
        .packageName = "marvane",
    };
}

}  // namespace kobrel
