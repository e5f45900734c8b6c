/*
 * Tests buildPermissionCatalog, a map of permission manifests keyed by name, and the resolution of
 * the main capability into a CapabilitySet. A parameterised test checks each manifest's counts,
 * and further tests check catalog-wide totals and fs scope contents. Others check which command
 * keys are granted per facility and the credential host commands that buildCapabilitySet adds. The
 * last two check matchingGrants on window label and page origin, and that an unknown permission or
 * a bad window pattern throws std::invalid_argument.
 */
#include "capability-set.h"

#include <gtest/gtest.h>

#include <set>

#include "credential-commands.h"

namespace kobrel {
namespace {

// Expected counts for one manifest: commands as counted through single-command deny- permissions,
// all permissions, permission sets, and members of the default set.
struct ManifestShape {
    std::string key;
    std::size_t commands;
    std::size_t permissions;
    std::size_t permissionSets;
    std::size_t defaultMembers;
};

void PrintTo(const ManifestShape& shape, std::ostream* out) { *out << shape.key; }

class CatalogShape : public ::testing::TestWithParam<ManifestShape> {};

TEST_P(CatalogShape, ManifestHasItsPublishedCounts) {
    const ManifestShape& shape = GetParam();
    const PermissionCatalog catalog = buildPermissionCatalog();
    const auto it = catalog.find(shape.key);
    ASSERT_NE(it, catalog.end());
    const PermissionManifest& manifest = it->second;

    // Each map key must equal the identifier stored in its permission.
    for (const auto& [id, permission] : manifest.permissions) EXPECT_EQ(permission.identifier, id);
    // Commands are counted through their deny- permissions, which name exactly one each.
    std::size_t denyOne = 0;
    // A command's deny- permission names just that command, so counting such permissions counts
    // the commands. For core:app, 15 commands give 15 deny- and 15 allow- permissions, 30 in all.
    for (const auto& [id, permission] : manifest.permissions) {
        if (id.starts_with("deny-") && permission.deniedCommands.size() == 1) ++denyOne;
    }
    EXPECT_EQ(denyOne, shape.commands);
    EXPECT_EQ(manifest.permissions.size(), shape.permissions);
    EXPECT_EQ(manifest.permissionSets.size(), shape.permissionSets);
    ASSERT_TRUE(manifest.defaultSet.has_value());
    EXPECT_EQ(manifest.defaultSet->identifier, "default");
    EXPECT_EQ(manifest.defaultSet->members.size(), shape.defaultMembers);
    // No manifest in the catalog carries a global scope schema.
    EXPECT_FALSE(manifest.globalScopeSchema.has_value());
}

// core has no permissions of its own, only a default set of 9 members. fs has 27 commands but 140
// permissions and 151 sets, because its scope permissions and sets come on top. The permission
// column sums to 0+30+8+10+44+16+2+24+36+156+140 = 466, the catalog total checked below.
INSTANTIATE_TEST_SUITE_P(Manifests, CatalogShape,
                         ::testing::Values(ManifestShape{"core", 0, 0, 0, 9},
                                           ManifestShape{"core:app", 15, 30, 0, 8},
                                           ManifestShape{"core:event", 4, 8, 0, 4},
                                           ManifestShape{"core:image", 5, 10, 0, 5},
                                           ManifestShape{"core:menu", 22, 44, 0, 22},
                                           ManifestShape{"core:path", 8, 16, 0, 8},
                                           ManifestShape{"core:resources", 1, 2, 0, 1},
                                           ManifestShape{"core:tray", 12, 24, 0, 12},
                                           ManifestShape{"core:webview", 18, 36, 0, 4},
                                           ManifestShape{"core:window", 78, 156, 0, 28},
                                           ManifestShape{"fs", 27, 140, 151, 3}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "core:app" becomes "core_app".
                             std::string name = info.param.key;
                             std::replace(name.begin(), name.end(), ':', '_');
                             return name;
                         });

TEST(PermissionCatalog, ElevenManifestsAndTheirTotals) {
    const PermissionCatalog catalog = buildPermissionCatalog();
    EXPECT_EQ(catalog.size(), 11u);
    std::size_t permissions = 0;
    std::size_t sets = 0;
    std::size_t scopeValues = 0;
    for (const auto& [key, manifest] : catalog) {
        permissions += manifest.permissions.size();
        sets += manifest.permissionSets.size();
        for (const auto& [id, permission] : manifest.permissions) {
            // None of the 466 permissions sets description, scopeDeny, platforms or version.
            EXPECT_FALSE(permission.description || permission.scopeDeny || permission.platforms ||
                         permission.version)
                << id;
            // Only fs permissions carry scopeAllow, and their values add up to 145.
            if (permission.scopeAllow) {
                EXPECT_EQ(key, "fs");
                scopeValues += permission.scopeAllow->size();
            }
        }
    }
    EXPECT_EQ(permissions, 466u);
    EXPECT_EQ(sets, 151u);
    EXPECT_EQ(scopeValues, 145u);
    // The core default set lists the nine core manifests' default sets, in this order.
    EXPECT_EQ(catalog.at("core").defaultSet->members,
              (std::vector<std::string>{
                  "core:path:default", "core:event:default", "core:window:default",
                  "core:webview:default", "core:app:default", "core:image:default",
                  "core:resources:default", "core:menu:default", "core:tray:default"}));
}

TEST(PermissionCatalog, FsScopePermissionsOfTheAppGroup) {
    const PermissionManifest fs = buildPermissionCatalog().at("fs");
    EXPECT_EQ(fs.permissions.at("scope-app").scopeAllow->size(), 10u);
    EXPECT_EQ(fs.permissions.at("scope-app-index").scopeAllow->size(), 5u);
    EXPECT_EQ(fs.permissions.at("scope-app-recursive").scopeAllow->size(), 10u);
    EXPECT_EQ(*fs.permissions.at("scope-temp").scopeAllow,
              (std::vector<nlohmann::json>{{{"path", "$TEMP"}}, {{"path", "$TEMP/*"}}}));
    EXPECT_EQ(*fs.permissions.at("scope-temp-recursive").scopeAllow,
              (std::vector<nlohmann::json>{{{"path", "$TEMP"}}, {{"path", "$TEMP/**"}}}));
    EXPECT_EQ(fs.permissionSets.at("allow-app-meta").members,
              (std::vector<std::string>{"read-meta", "scope-app-index"}));
    // Allowing file writes grants these three commands, none of which appear among the main
    // capability's grants.
    EXPECT_EQ(fs.permissions.at("allow-write-file").allowedCommands,
              (std::vector<std::string>{"write_file", "open", "write"}));
    EXPECT_EQ(fs.permissions.at("read-all").allowedCommands.size(), 14u);
}

// The per-facility counts sum to 8+4+9+5+22+8+1+12+4+28 = 101, the size checked here. Every key
// carries exactly one grant, for window label "main", from a local origin, with no scope
// reference.
TEST(CapabilitySet, GrantsOneHundredAndOneKeysOverTenFacilities) {
    const CapabilitySet set = resolveCapability(buildPermissionCatalog(), mainCapability());
    EXPECT_EQ(set.allowedCommands.size(), 101u);

    std::map<std::string, std::size_t> perFacility;
    for (const auto& [key, grants] : set.allowedCommands) {
        ASSERT_TRUE(key.starts_with("plugin:")) << key;
        // Takes the text between "plugin:" and '|'. For "plugin:fs|mkdir", '|' sits at index 9, so
        // substr(7, 2) gives "fs".
        perFacility[key.substr(7, key.find('|') - 7)]++;
        ASSERT_EQ(grants.size(), 1u) << key;
        const GrantedCommand& grant = grants.front();
        ASSERT_EQ(grant.windowLabelPatterns.size(), 1u);
        EXPECT_EQ(grant.windowLabelPatterns.front().text(), "main");
        EXPECT_TRUE(grant.webviewLabelPatterns.empty());
        EXPECT_TRUE(grant.origin.local);
        EXPECT_FALSE(grant.scopeReference.has_value());
    }
    EXPECT_EQ(perFacility, (std::map<std::string, std::size_t>{{"app", 8},
                                                               {"event", 4},
                                                               {"fs", 9},
                                                               {"image", 5},
                                                               {"menu", 22},
                                                               {"path", 8},
                                                               {"resources", 1},
                                                               {"tray", 12},
                                                               {"webview", 4},
                                                               {"window", 28}}));
    // Granted keys include fs scope permission names such as scope-app-index, not only command
    // names.
    for (const char* key : {"plugin:app|version", "plugin:app|bundle_type", "plugin:fs|mkdir",
                            "plugin:fs|scope-app-index", "plugin:fs|scope-app-recursive",
                            "plugin:fs|read_text_file_lines_next", "plugin:window|title",
                            "plugin:webview|webview_size", "plugin:resources|close"}) {
        EXPECT_TRUE(set.allowedCommands.contains(key)) << key;
    }
    // Commands the main capability does not reach, including ones that fs's allow-write-file would
    // allow.
    for (const char* key : {"plugin:app|app_show", "plugin:fs|write_file", "plugin:fs|open",
                            "plugin:window|close", "plugin:webview|print"}) {
        EXPECT_FALSE(set.allowedCommands.contains(key)) << key;
    }
    // The resolved set has no denials and no per-command scopes. It has one empty global scope
    // entry, for fs, and no host commands, since resolveCapability alone adds none.
    EXPECT_TRUE(set.deniedCommands.empty());
    EXPECT_TRUE(set.commandScopes.empty());
    ASSERT_EQ(set.globalScopes.size(), 1u);
    EXPECT_TRUE(set.globalScopes.at("fs").allow.empty());
    EXPECT_TRUE(set.globalScopes.at("fs").deny.empty());
    EXPECT_TRUE(set.hostCommands.empty());
}

// buildCapabilitySet keeps the same 101 catalog grants and adds one host command entry per
// credential command. Each entry is tied to kCredentialFacility and granted only to "main" from a
// local origin.
TEST(CapabilitySet, RememberedPasswordCommandsAreAddedApartFromTheCatalogGrants) {
    const CapabilitySet set = buildCapabilitySet(buildPermissionCatalog());
    EXPECT_EQ(set.allowedCommands.size(), 101u);
    ASSERT_EQ(set.hostCommands.size(), kCredentialCommands.size());
    for (std::string_view command : kCredentialCommands) {
        const HostCommandGrant& host = set.hostCommands.at(std::string(command));
        EXPECT_EQ(host.facility, kCredentialFacility);
        ASSERT_EQ(host.grants.size(), 1u);
        EXPECT_EQ(host.grants.front().windowLabelPatterns.front().text(), "main");
        EXPECT_TRUE(host.grants.front().origin.local);
    }
}

// A grant matches only when the window is "main" and the origin is local. Ungranted commands match
// nothing, and credential commands follow the same rules as catalog grants.
TEST(CapabilitySet, AccessQueryMatchesWindowAndOrigin) {
    const CapabilitySet set = buildCapabilitySet(buildPermissionCatalog());
    const PageOrigin local = PageOrigin::localPage("kobrel://localhost/");
    const PageOrigin remote = PageOrigin::remotePage("https://example.com/");
    EXPECT_EQ(set.matchingGrants("plugin:app|version", "main", "main", local).size(), 1u);
    EXPECT_TRUE(set.matchingGrants("plugin:app|version", "other", "other", local).empty());
    EXPECT_TRUE(set.matchingGrants("plugin:app|version", "main", "main", remote).empty());
    EXPECT_TRUE(set.matchingGrants("plugin:app|app_show", "main", "main", local).empty());
    EXPECT_EQ(set.matchingGrants(kReadRememberedPassword, "main", "main", local).size(), 1u);
    EXPECT_TRUE(set.matchingGrants(kReadRememberedPassword, "main", "main", remote).empty());
}

TEST(CapabilitySet, UnknownPermissionOrBadPatternFailsTheBuild) {
    const PermissionCatalog catalog = buildPermissionCatalog();
    Capability unknown = mainCapability();
    unknown.permissions.push_back("core:app:allow-everything");
    EXPECT_THROW((void)resolveCapability(catalog, unknown), std::invalid_argument);
    Capability badPattern = mainCapability();
    // "main[" has an unclosed bracket, so compiling it as a window pattern fails the whole
    // resolution.
    badPattern.windows = {"main["};
    EXPECT_THROW((void)resolveCapability(catalog, badPattern), std::invalid_argument);
}

}  // namespace
}  // namespace kobrel
