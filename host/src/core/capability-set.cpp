/*
 * Turns this product's capability into the tables the command bridge checks. A Resolver walks
 * permission references through the catalogue, expanding sets recursively and collecting each
 * concrete permission once. resolveCapability then files each permission's commands under
 * "plugin:<facility>|<command>" keys in the allowed or denied map; a scope goes under a numbered
 * reference, or into the facility's global scope for a permission without commands.
 * buildCapabilitySet adds the host's credential commands with the same window and origin limits.
 * At query time matchingGrants picks a key's grants, lets a matching denial override them, and
 * keeps those that fit the caller.
 */
#include "capability-set.h"

#include <set>
#include <stdexcept>

#include "credential-commands.h"

namespace kobrel {
namespace {

// A reference split into its manifest and the permission or set name within that manifest.
struct PermissionRef {
    std::string manifest;
    std::string name;
};

// "core:app:default" -> {"core:app", "default"}; a bare name stays in `currentManifest`.
PermissionRef parseReference(const std::string& reference, const std::string& currentManifest) {
    // Splitting at the last colon turns "core:app:default" into manifest "core:app" and name
    // "default". A member without a colon is read against the manifest of the set that lists it.
    const std::size_t colon = reference.rfind(':');
    if (colon == std::string::npos) return {currentManifest, reference};
    return {reference.substr(0, colon), reference.substr(colon + 1)};
}

// The permission pointer points into the catalogue, so it is valid only while that catalogue
// lives.
struct ReachedPermission {
    std::string manifest;
    const FacilityPermission* permission;
};

class Resolver {
  public:
    explicit Resolver(const PermissionCatalog& catalog) : catalog_(catalog) {}

    void reach(const PermissionRef& ref) {
        // The visited key joins manifest and name with a newline. Each reference therefore expands
        // once, which ends cycles between sets and keeps a permission reached twice from being
        // collected twice.
        if (!visited_.insert(ref.manifest + "\n" + ref.name).second) return;
        const auto manifest = catalog_.find(ref.manifest);
        if (manifest == catalog_.end()) {
            throw std::invalid_argument("unknown permission manifest \"" + ref.manifest + "\"");
        }
        const PermissionSet* set = nullptr;
        // If the manifest has no default set, "default" falls through to the permission lookup
        // below. That lookup throws unless a permission is literally named "default".
        if (ref.name == "default") {
            if (manifest->second.defaultSet) set = &*manifest->second.defaultSet;
        } else if (auto it = manifest->second.permissionSets.find(ref.name);
                   it != manifest->second.permissionSets.end()) {
            set = &it->second;
        }
        // A set contributes only its members, recursively, and a name that is neither a set nor a
        // permission throws.
        if (set != nullptr) {
            for (const std::string& member : set->members) {
                reach(parseReference(member, ref.manifest));
            }
            return;
        }
        const auto permission = manifest->second.permissions.find(ref.name);
        if (permission == manifest->second.permissions.end()) {
            throw std::invalid_argument("unknown permission \"" + ref.manifest + ":" + ref.name +
                                        "\"");
        }
        reached_.push_back({ref.manifest, &permission->second});
    }

    [[nodiscard]] const std::vector<ReachedPermission>& reached() const { return reached_; }

  private:
    const PermissionCatalog& catalog_;
    std::set<std::string> visited_;
    std::vector<ReachedPermission> reached_;
};

// The capability's labels become glob patterns and origin.local follows localOnly. No remote URL
// pattern is set here.
GrantedCommand grantFor(const Capability& capability, std::optional<std::uint64_t> scope) {
    GrantedCommand grant;
    for (const std::string& window : capability.windows) {
        grant.windowLabelPatterns.emplace_back(window);
    }
    for (const std::string& webview : capability.webviews) {
        grant.webviewLabelPatterns.emplace_back(webview);
    }
    grant.origin.local = capability.localOnly;
    grant.scopeReference = scope;
    return grant;
}

bool grantMatches(const GrantedCommand& grant, std::string_view windowLabel,
                  std::string_view webviewLabel, const PageOrigin& origin) {
    // A local grant never matches a remote page, or the reverse. A remote grant also needs its URL
    // pattern to match the page's URL.
    if (grant.origin.local != origin.local) return false;
    if (!grant.origin.local &&
        !(grant.origin.remoteUrlPattern && grant.origin.remoteUrlPattern->matches(origin.url))) {
        return false;
    }
    // A match in either label list is enough, so a grant with both lists empty matches nothing.
    for (const GlobPattern& pattern : grant.webviewLabelPatterns) {
        if (pattern.matches(webviewLabel)) return true;
    }
    for (const GlobPattern& pattern : grant.windowLabelPatterns) {
        if (pattern.matches(windowLabel)) return true;
    }
    return false;
}

void addGrant(std::map<std::string, std::vector<GrantedCommand>>& commands, const std::string& key,
              const GrantedCommand& grant) {
    // Later grants for a key are dropped, so the first permission that reaches it decides its
    // scope reference.
    auto& grants = commands[key];
    // One capability grants a key once, however many of its permissions reach the key.
    if (grants.empty()) grants.push_back(grant);
}

}  // namespace

std::vector<const GrantedCommand*> CapabilitySet::matchingGrants(std::string_view key,
                                                                 std::string_view windowLabel,
                                                                 std::string_view webviewLabel,
                                                                 const PageOrigin& origin) const {
    std::vector<const GrantedCommand*> matches;
    const std::vector<GrantedCommand>* grants = nullptr;
    // A key in allowedCommands takes precedence; hostCommands is consulted only for a key absent
    // from it.
    if (auto it = allowedCommands.find(std::string(key)); it != allowedCommands.end()) {
        grants = &it->second;
    } else if (auto host = hostCommands.find(std::string(key)); host != hostCommands.end()) {
        grants = &host->second.grants;
    }
    if (grants == nullptr) return matches;
    // Denials are checked only for a key that has grants. One denial matching the caller empties
    // the answer, even when allow grants match too.
    if (auto denied = deniedCommands.find(std::string(key)); denied != deniedCommands.end()) {
        for (const GrantedCommand& grant : denied->second) {
            if (grantMatches(grant, windowLabel, webviewLabel, origin)) return matches;
        }
    }
    for (const GrantedCommand& grant : *grants) {
        if (grantMatches(grant, windowLabel, webviewLabel, origin)) matches.push_back(&grant);
    }
    return matches;
}

Capability mainCapability() {
    return Capability{.windows = {"main"},
                      .webviews = {},
                      .localOnly = true,
                      .permissions = {"core:default", "fs:default"}};
}

CapabilitySet resolveCapability(const PermissionCatalog& catalog, const Capability& capability) {
    Resolver resolver(catalog);
    for (const std::string& reference : capability.permissions) {
        const std::size_t colon = reference.rfind(':');
        if (colon == std::string::npos) {
            // Top-level references must name a manifest; only set members may be bare.
            throw std::invalid_argument("permission reference without a manifest: " + reference);
        }
        resolver.reach({reference.substr(0, colon), reference.substr(colon + 1)});
    }

    CapabilitySet set;
    // Scope references count up from 0 in the order permissions were reached: the first scoped
    // permission gets 0, the next gets 1.
    std::uint64_t nextScope = 0;
    for (const ReachedPermission& reached : resolver.reached()) {
        const FacilityPermission& permission = *reached.permission;
        const std::string facility = facilityNameOf(reached.manifest);
        const bool hasScope = permission.scopeAllow || permission.scopeDeny;
        if (permission.allowedCommands.empty() && permission.deniedCommands.empty()) {
            // A permission without commands widens or narrows the facility as a whole.
            FacilityScope& global = set.globalScopes[facility];
            // Lists from several command-less permissions of one facility accumulate in its global
            // scope.
            if (permission.scopeAllow) {
                global.allow.insert(global.allow.end(), permission.scopeAllow->begin(),
                                    permission.scopeAllow->end());
            }
            if (permission.scopeDeny) {
                global.deny.insert(global.deny.end(), permission.scopeDeny->begin(),
                                   permission.scopeDeny->end());
            }
            continue;
        }
        std::optional<std::uint64_t> scopeReference;
        // Only a permission with an allow or deny list gets a numbered scope, and all of its
        // commands share that scope.
        if (hasScope) {
            scopeReference = nextScope++;
            FacilityScope& scope = set.commandScopes[*scopeReference];
            if (permission.scopeAllow) scope.allow = *permission.scopeAllow;
            if (permission.scopeDeny) scope.deny = *permission.scopeDeny;
        }
        const GrantedCommand grant = grantFor(capability, scopeReference);
        for (const std::string& command : permission.allowedCommands) {
            // For example, facility name "fs" and command "read" give the key "plugin:fs|read".
            addGrant(set.allowedCommands, "plugin:" + facility + "|" + command, grant);
        }
        for (const std::string& command : permission.deniedCommands) {
            addGrant(set.deniedCommands, "plugin:" + facility + "|" + command, grant);
        }
    }
    return set;
}

CapabilitySet buildCapabilitySet(const PermissionCatalog& catalog) {
    const Capability capability = mainCapability();
    CapabilitySet set = resolveCapability(catalog, capability);
    // Credential commands are granted with no scope. Assignment replaces any earlier entry under
    // the same key.
    const GrantedCommand grant = grantFor(capability, std::nullopt);
    for (std::string_view command : kCredentialCommands) {
        set.hostCommands[std::string(command)] =
            HostCommandGrant{std::string(kCredentialFacility), {grant}};
    }
    return set;
}

}  // namespace kobrel
