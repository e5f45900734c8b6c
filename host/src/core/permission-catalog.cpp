/*
 * Builds the constant catalog of permission manifests: one per core facility, one for "fs", and a
 * "core" manifest holding only a default set that chains to each core facility's default. Each
 * command gets an allow-/deny- pair named with hyphens. The fs manifest adds command groups,
 * per-directory scope permissions, and sets pairing a group with a scope. Scope values keep their
 * $-variables as written. buildPermissionCatalog assembles everything, and facilityNameOf maps a
 * manifest key back to the name used in command keys.
 */
#include "permission-catalog.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kobrel {
namespace {

using Names = std::vector<std::string>;

// defaultCommands should be a subset of commands: each default member is "allow-" plus the
// command's name, and only names in commands get such a permission.
struct CoreFacility {
    std::string_view name;
    Names commands;         // every command of the facility
    Names defaultCommands;  // those its default set allows
};

// Turns a command into its permission suffix, e.g. "read_text_file" becomes "read-text-file"; only
// underscores change.
std::string permissionName(std::string_view command) {
    std::string name(command);
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

// Only the identifier and command lists are filled; scope, platform and version fields stay unset.
FacilityPermission commandPermission(const std::string& identifier, Names allowed, Names denied) {
    FacilityPermission permission;
    permission.identifier = identifier;
    permission.allowedCommands = std::move(allowed);
    permission.deniedCommands = std::move(denied);
    return permission;
}

// "set_title" gives "allow-set-title", which allows it, and "deny-set-title", which denies it.
// Assignment through [] overwrites, so a repeated command rewrites the same two entries.
void addAllowDeny(PermissionManifest& manifest, const std::string& command) {
    const std::string allow = "allow-" + permissionName(command);
    const std::string deny = "deny-" + permissionName(command);
    manifest.permissions[allow] = commandPermission(allow, {command}, {});
    manifest.permissions[deny] = commandPermission(deny, {}, {command});
}

// The default set's members are plain allow- names without ':', so they resolve within this same
// manifest.
PermissionManifest coreFacilityManifest(const CoreFacility& facility) {
    PermissionManifest manifest;
    for (const std::string& command : facility.commands) addAllowDeny(manifest, command);
    PermissionSet defaults{"default", "", {}};
    for (const std::string& command : facility.defaultCommands) {
        defaults.members.push_back("allow-" + permissionName(command));
    }
    manifest.defaultSet = std::move(defaults);
    return manifest;
}

// Command lists of the nine core facilities. Only app, webview and window have a default narrower
// than their full list; for the other six, the same list is passed twice, so their default allows
// every command.
std::vector<CoreFacility> coreFacilities() {
    Names appDefault = {"bundle_type",       "identifier",      "name",
                        "register_listener", "remove_listener", "supports_multiple_windows",
                        "toolkit_version",   "version"};
    // Starting from a copy of the default names keeps the default a subset of the full list.
    Names app = appDefault;
    app.insert(app.end(),
               {"app_hide", "app_show", "default_window_icon", "fetch_data_store_identifiers",
                "remove_data_store", "set_app_theme", "set_dock_visibility"});

    Names event = {"emit", "emit_to", "listen", "unlisten"};
    Names image = {"from_bytes", "from_path", "new", "rgba", "size"};
    Names menu = {"append",
                  "create_default",
                  "get",
                  "insert",
                  "is_checked",
                  "is_enabled",
                  "items",
                  "new",
                  "popup",
                  "prepend",
                  "remove",
                  "remove_at",
                  "set_accelerator",
                  "set_as_app_menu",
                  "set_as_help_menu_for_nsapp",
                  "set_as_window_menu",
                  "set_as_windows_menu_for_nsapp",
                  "set_checked",
                  "set_enabled",
                  "set_icon",
                  "set_text",
                  "text"};
    Names path = {"basename", "dirname",   "extname", "is_absolute",
                  "join",     "normalize", "resolve", "resolve_directory"};
    Names resources = {"close"};
    Names tray = {"get_by_id",
                  "new",
                  "remove_by_id",
                  "set_icon",
                  "set_icon_as_template",
                  "set_icon_with_as_template",
                  "set_menu",
                  "set_show_menu_on_left_click",
                  "set_temp_dir_path",
                  "set_title",
                  "set_tooltip",
                  "set_visible"};

    Names webviewDefault = {"get_all_webviews", "internal_toggle_devtools", "webview_position",
                            "webview_size"};
    Names webview = webviewDefault;
    webview.insert(webview.end(),
                   {"clear_all_browsing_data", "create_webview", "create_webview_window", "print",
                    "reparent", "set_webview_auto_resize", "set_webview_background_color",
                    "set_webview_focus", "set_webview_position", "set_webview_size",
                    "set_webview_zoom", "webview_close", "webview_hide", "webview_show"});

    Names windowDefault = {
        "activity_name",      "available_monitors", "current_monitor", "cursor_position",
        "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
        "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
        "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
        "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
        "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
        "scale_factor",       "scene_identifier",   "theme",           "title"};
    Names window = windowDefault;
    window.insert(window.end(), {"center",
                                 "close",
                                 "create",
                                 "destroy",
                                 "hide",
                                 "internal_on_mousedown",
                                 "internal_on_mousemove",
                                 "maximize",
                                 "minimize",
                                 "request_user_attention",
                                 "set_always_on_bottom",
                                 "set_always_on_top",
                                 "set_background_color",
                                 "set_badge_count",
                                 "set_badge_label",
                                 "set_closable",
                                 "set_content_protected",
                                 "set_cursor_grab",
                                 "set_cursor_icon",
                                 "set_cursor_position",
                                 "set_cursor_visible",
                                 "set_decorations",
                                 "set_effects",
                                 "set_enabled",
                                 "set_focus",
                                 "set_focusable",
                                 "set_fullscreen",
                                 "set_icon",
                                 "set_ignore_cursor_events",
                                 "set_max_size",
                                 "set_maximizable",
                                 "set_min_size",
                                 "set_minimizable",
                                 "set_overlay_icon",
                                 "set_position",
                                 "set_progress_bar",
                                 "set_resizable",
                                 "set_shadow",
                                 "set_size",
                                 "set_size_constraints",
                                 "set_skip_taskbar",
                                 "set_theme",
                                 "set_title",
                                 "set_title_bar_style",
                                 "set_visible_on_all_workspaces",
                                 "show",
                                 "start_dragging",
                                 "start_resize_dragging",
                                 "toggle_maximize",
                                 "unmaximize"});

    // Each entry is {name, all commands, default commands}.
    return {
        {"app", app, appDefault},
        {"event", event, event},
        {"image", image, image},
        {"menu", menu, menu},
        {"path", path, path},
        {"resources", resources, resources},
        {"tray", tray, tray},
        {"webview", webview, webviewDefault},
        {"window", window, windowDefault},
    };
}

// A scope name and the base-directory variables its scope permissions cover: "app" covers five,
// every other group one.
struct DirectoryGroup {
    std::string_view name;
    std::vector<std::string_view> directories;
};

std::vector<DirectoryGroup> directoryGroups() {
    std::vector<DirectoryGroup> groups = {
        {"app", {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"}}};
    // Each name maps to its upper-cased form with a '$' prefix. The size must equal the number of
    // entries; fewer entries would leave value-initialized pairs with empty names that would still
    // become groups.
    const std::array<std::pair<std::string_view, std::string_view>, 24> single = {{
        {"appcache", "$APPCACHE"}, {"appconfig", "$APPCONFIG"},
        {"appdata", "$APPDATA"},   {"applocaldata", "$APPLOCALDATA"},
        {"applog", "$APPLOG"},     {"audio", "$AUDIO"},
        {"cache", "$CACHE"},       {"config", "$CONFIG"},
        {"data", "$DATA"},         {"desktop", "$DESKTOP"},
        {"document", "$DOCUMENT"}, {"download", "$DOWNLOAD"},
        {"exe", "$EXE"},           {"font", "$FONT"},
        {"home", "$HOME"},         {"localdata", "$LOCALDATA"},
        {"log", "$LOG"},           {"picture", "$PICTURE"},
        {"public", "$PUBLIC"},     {"resource", "$RESOURCE"},
        {"runtime", "$RUNTIME"},   {"temp", "$TEMP"},
        {"template", "$TEMPLATE"}, {"video", "$VIDEO"},
    }};
    for (const auto& [name, directory] : single) groups.push_back({name, {directory}});
    return groups;
}

nlohmann::json scopeValue(std::string pattern) {
    return nlohmann::json{{"path", std::move(pattern)}};
}

FacilityPermission scopePermission(const std::string& identifier,
                                   const std::vector<std::string_view>& directories,
                                   std::string_view suffix, bool directoryItself) {
    FacilityPermission permission;
    permission.identifier = identifier;
    std::vector<nlohmann::json> values;
    for (std::string_view directory : directories) {
        if (directoryItself) values.push_back(scopeValue(std::string(directory)));
        if (!suffix.empty())
            values.push_back(scopeValue(std::string(directory) + std::string(suffix)));
    }
    permission.scopeAllow = std::move(values);
    return permission;
}

// The fs manifest holds allow/deny pairs for its 27 commands, two of them widened to companion
// commands. It adds named command groups, three scope permissions per directory group, and six
// allow- sets per group that each join a command group with a scope.
PermissionManifest fsManifest() {
    PermissionManifest manifest;
    const Names commands = {"copy_file",
                            "create",
                            "exists",
                            "fstat",
                            "ftruncate",
                            "lstat",
                            "mkdir",
                            "open",
                            "read",
                            "read_dir",
                            "read_file",
                            "read_link",
                            "read_text_file",
                            "read_text_file_lines",
                            "read_text_file_lines_next",
                            "remove",
                            "rename",
                            "seek",
                            "set_permissions",
                            "size",
                            "stat",
                            "truncate",
                            "unwatch",
                            "watch",
                            "write",
                            "write_file",
                            "write_text_file"};
    for (const std::string& command : commands) addAllowDeny(manifest, command);
    // This overwrites the list addAllowDeny just wrote, so it must follow that loop; granting line
    // reading also grants fetching the next lines.
    manifest.permissions["allow-read-text-file-lines"].allowedCommands = {
        "read_text_file_lines", "read_text_file_lines_next"};
    // The matching deny-write-file still denies only write_file.
    manifest.permissions["allow-write-file"].allowedCommands = {"write_file", "open", "write"};

    // Adds a permission that allows the listed commands and denies none, replacing any entry with
    // the same identifier.
    const auto group = [&](const std::string& identifier, Names allowed) {
        manifest.permissions[identifier] = commandPermission(identifier, std::move(allowed), {});
    };
    group("read-all", {"read_dir", "read_file", "read", "open", "read_text_file",
                       "read_text_file_lines", "read_text_file_lines_next", "seek", "stat", "lstat",
                       "fstat", "exists", "watch", "unwatch"});
    group("read-dirs", {"read_dir", "exists"});
    group("read-files", {"read_file", "read", "open", "read_text_file", "read_text_file_lines",
                         "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists"});
    group("read-meta", {"read_dir", "stat", "lstat", "fstat", "exists", "size", "read_link"});
    group("write-all", {"mkdir", "create", "copy_file", "remove", "rename", "truncate", "ftruncate",
                        "write", "write_file", "write_text_file", "set_permissions"});
    group("write-files", {"create", "copy_file", "remove", "rename", "truncate", "ftruncate",
                          "write", "write_file", "write_text_file"});
    // The last name of each list is a scope permission's identifier standing among the commands.
    group("create-app-specific-dirs", {"mkdir", "scope-app-index"});
    group("read-app-specific-dirs-recursive",
          {"read_dir", "read_file", "read_text_file", "read_text_file_lines",
           "read_text_file_lines_next", "exists", "scope-app-recursive"});
    // These three carry neither commands nor scope values; deny-default below names the two
    // deny-webview-data entries.
    group("scope", {});
    group("deny-webview-data-linux", {});
    group("deny-webview-data-windows", {});

    for (const DirectoryGroup& directoryGroup : directoryGroups()) {
        const std::string base = "scope-" + std::string(directoryGroup.name);
        manifest.permissions[base] = scopePermission(base, directoryGroup.directories, "/*", true);
        manifest.permissions[base + "-index"] =
            scopePermission(base + "-index", directoryGroup.directories, "", true);
        manifest.permissions[base + "-recursive"] =
            scopePermission(base + "-recursive", directoryGroup.directories, "/**", true);

        const std::string allow = "allow-" + std::string(directoryGroup.name);
        // For example, allow-appdata-read-recursive is read-all plus scope-appdata-recursive. The
        // meta sets pair read-meta with the index scope, so non-recursive metadata covers only the
        // directory itself.
        const auto set = [&](const std::string& identifier, Names members) {
            manifest.permissionSets[identifier] = PermissionSet{identifier, "", std::move(members)};
        };
        set(allow + "-read", {"read-all", base});
        set(allow + "-read-recursive", {"read-all", base + "-recursive"});
        set(allow + "-write", {"write-all", base});
        set(allow + "-write-recursive", {"write-all", base + "-recursive"});
        set(allow + "-meta", {"read-meta", base + "-index"});
        set(allow + "-meta-recursive", {"read-meta", base + "-recursive"});
    }
    // Groups the two deny-webview-data entries so the default set names them together.
    manifest.permissionSets["deny-default"] =
        PermissionSet{"deny-default", "", {"deny-webview-data-linux", "deny-webview-data-windows"}};
    // The default set names no scope permission directly; the app scopes appear only as the last
    // names inside the two command groups it lists.
    manifest.defaultSet = PermissionSet{
        "default",
        "",
        {"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"}};
    return manifest;
}

}  // namespace

// "core" holds only a default set whose members are "core:<facility>:default", each naming the
// default set of that facility's manifest. One "core:<name>" manifest per core facility and "fs"
// follow. std::map keeps keys sorted whatever the insertion order.
PermissionCatalog buildPermissionCatalog() {
    PermissionCatalog catalog;
    PermissionManifest core;
    core.defaultSet =
        PermissionSet{"default",
                      "",
                      {"core:path:default", "core:event:default", "core:window:default",
                       "core:webview:default", "core:app:default", "core:image:default",
                       "core:resources:default", "core:menu:default", "core:tray:default"}};
    catalog["core"] = std::move(core);
    for (const CoreFacility& facility : coreFacilities()) {
        catalog["core:" + std::string(facility.name)] = coreFacilityManifest(facility);
    }
    catalog["fs"] = fsManifest();
    return catalog;
}

// Inverse of the keys built above: "core" gives an empty name, "core:window" gives "window"
// (dropping the five characters of "core:"), and any other key, such as "fs", comes back
// unchanged.
std::string facilityNameOf(const std::string& manifestKey) {
    if (manifestKey == "core") return {};
    if (manifestKey.starts_with("core:")) return manifestKey.substr(5);
    return manifestKey;
}

}  // namespace kobrel
