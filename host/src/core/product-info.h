// What the product says about itself: name, version and the descriptive fields carried for
// packaging. The "app" facility answers the version and the name from here.
#pragma once

#include <cstdint>
#include <string>

namespace kobrel {

struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;

    /// The usual dotted form, e.g. "0.1.0".
    [[nodiscard]] std::string text() const;
    friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

struct ProductInfo {
    std::string name;
    SemanticVersion version;
    std::string authors;
    std::string description;
    std::string packageName;
};

/// The product information built into this executable.
[[nodiscard]] ProductInfo buildProductInfo();

}  // namespace kobrel
