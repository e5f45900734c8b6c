#include "web-environment.h"

#include <glib.h>

#include <filesystem>
#include <system_error>

namespace kobrel::shell {

namespace {

constexpr auto kShared = std::filesystem::perms::group_all | std::filesystem::perms::others_all;

// A profile folder, created private. One left open to other accounts by an earlier version (the
// usual umask made it 0755 and its files 0644) is closed with everything in it; symbolic links
// are left alone. Failures leave the folder as it was: WebKit reports what it cannot use.
void keepPrivate(const std::string& folder) {
    namespace fs = std::filesystem;
    g_mkdir_with_parents(folder.c_str(), 0700);
    std::error_code error;
    const fs::file_status top = fs::symlink_status(folder, error);
    if (error || top.type() != fs::file_type::directory ||
        (top.permissions() & kShared) == fs::perms::none)
        return;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::file_status status = entry->symlink_status(error);
        if (error || status.type() == fs::file_type::symlink) continue;
        fs::permissions(entry->path(), kShared, fs::perm_options::remove, error);
    }
    fs::permissions(folder, kShared, fs::perm_options::remove, error);
}

}  // namespace

ProfileDirectories profileDirectories(const std::string& identifier) {
    GCharPtr data(g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr));
    GCharPtr cache(g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr));
    return {data.get(), cache.get()};
}

bool webRuntimeInstalled(const std::string& webProcessPath) {
    return g_file_test(webProcessPath.c_str(), G_FILE_TEST_IS_EXECUTABLE) != FALSE;
}

GObjectPtr<WebKitWebContext> createWebContext(const ProfileDirectories& profile,
                                              SchemeResponder responder, EventLoop& loop) {
    keepPrivate(profile.data);
    keepPrivate(profile.cache);
    auto dataManager = GObjectPtr<WebKitWebsiteDataManager>::adopt(
        webkit_website_data_manager_new("base-data-directory", profile.data.c_str(),
                                        "base-cache-directory", profile.cache.c_str(), nullptr));
    auto context = GObjectPtr<WebKitWebContext>::adopt(
        webkit_web_context_new_with_website_data_manager(dataManager.get()));
    registerLocalScheme(context.get(), std::move(responder), loop);
    return context;
}

}  // namespace kobrel::shell
