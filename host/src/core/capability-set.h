// The resolved grants that the command bridge consults for every page command: which command
// keys a window's page may send, from which kind of origin. Built once at start.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "glob-pattern.h"
#include "permission-catalog.h"

namespace kobrel {

/// Where the calling page came from, as the shell decides it from the view's URI.
struct PageOrigin {
    bool local = false;  // served by the shell over its local scheme
    std::string url;     // the page's URL (used for remote grants)

    static PageOrigin localPage(std::string url = {}) { return {true, std::move(url)}; }
    static PageOrigin remotePage(std::string url) { return {false, std::move(url)}; }
};

struct GrantOrigin {
    bool local = true;
    std::optional<GlobPattern> remoteUrlPattern;  // only for remote grants
};

struct GrantedCommand {
    std::vector<GlobPattern> windowLabelPatterns;
    std::vector<GlobPattern> webviewLabelPatterns;
    GrantOrigin origin;
    std::optional<std::uint64_t> scopeReference;
};

struct FacilityScope {
    std::vector<nlohmann::json> allow;
    std::vector<nlohmann::json> deny;
};

/// A host command (a key without the "plugin:" prefix) and the facility that serves it.
struct HostCommandGrant {
    std::string facility;
    std::vector<GrantedCommand> grants;
};

struct CapabilitySet {
    std::map<std::string, std::vector<GrantedCommand>> allowedCommands;
    std::map<std::string, std::vector<GrantedCommand>> deniedCommands;
    std::map<std::uint64_t, FacilityScope> commandScopes;
    std::map<std::string, FacilityScope> globalScopes;
    /// The host's own commands (the remembered-password commands), kept apart from the
    /// facility grants resolved from the catalogue.
    std::map<std::string, HostCommandGrant> hostCommands;

    /// The grants of `key` that match the caller, or nothing.
    [[nodiscard]] std::vector<const GrantedCommand*> matchingGrants(std::string_view key,
                                                                    std::string_view windowLabel,
                                                                    std::string_view webviewLabel,
                                                                    const PageOrigin& origin) const;
};

/// One capability: the windows it applies to, the kind of page, and the permission sets.
struct Capability {
    std::vector<std::string> windows;
    std::vector<std::string> webviews;
    bool localOnly = true;
    std::vector<std::string> permissions;  // "manifest:set", e.g. "core:default", "fs:default"
};

/// The capability of this product: window "main", local pages, "core:default" + "fs:default".
[[nodiscard]] Capability mainCapability();

/// Resolves `capability` against `catalog`. Throws std::invalid_argument for an unknown
/// permission reference or a pattern that does not compile.
[[nodiscard]] CapabilitySet resolveCapability(const PermissionCatalog& catalog,
                                              const Capability& capability);

/// `resolveCapability(catalog, mainCapability())` plus the host's remembered-password commands,
/// granted in the same way (window "main", local pages only).
[[nodiscard]] CapabilitySet buildCapabilitySet(const PermissionCatalog& catalog);

}  // namespace kobrel
