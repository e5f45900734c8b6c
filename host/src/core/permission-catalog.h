// The permissions that each facility publishes, from which the page's grants are resolved.
// Constant data: built once at start, never written afterwards.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kobrel {

struct FacilityPermission {
    std::string identifier;
    std::optional<std::string> description;
    std::vector<std::string> allowedCommands;
    std::vector<std::string> deniedCommands;
    std::optional<std::vector<nlohmann::json>> scopeAllow;  // each {"path": pattern}
    std::optional<std::vector<nlohmann::json>> scopeDeny;
    std::optional<std::vector<std::string>> platforms;
    std::optional<unsigned> version;
};

struct PermissionSet {
    std::string identifier;
    std::string description;
    /// A member without ':' names a permission or set of the same manifest; "manifest:name"
    /// names another manifest's, "default" meaning its default set.
    std::vector<std::string> members;
};

struct PermissionManifest {
    std::optional<PermissionSet> defaultSet;
    std::map<std::string, FacilityPermission> permissions;
    std::map<std::string, PermissionSet> permissionSets;
    std::optional<nlohmann::json> globalScopeSchema;
};

/// Manifest key ("core", "core:app", ..., "fs") to manifest.
using PermissionCatalog = std::map<std::string, PermissionManifest>;

[[nodiscard]] PermissionCatalog buildPermissionCatalog();

/// The facility name a manifest key stands for in command keys ("core:app" -> "app",
/// "fs" -> "fs"); empty for "core".
[[nodiscard]] std::string facilityNameOf(const std::string& manifestKey);

}  // namespace kobrel
