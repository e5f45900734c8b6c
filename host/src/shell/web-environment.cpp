#include "web-environment.h"

#include <glib.h>

namespace kobrel::shell {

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
    auto dataManager = GObjectPtr<WebKitWebsiteDataManager>::adopt(
        webkit_website_data_manager_new("base-data-directory", profile.data.c_str(),
                                        "base-cache-directory", profile.cache.c_str(), nullptr));
    auto context = GObjectPtr<WebKitWebContext>::adopt(
        webkit_web_context_new_with_website_data_manager(dataManager.get()));
    registerLocalScheme(context.get(), std::move(responder), loop);
    return context;
}

}  // namespace kobrel::shell
