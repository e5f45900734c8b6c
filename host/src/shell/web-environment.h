// The web view's environment: one web context with a persistent profile named by the application
// identifier, and the local scheme that serves the embedded front end.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "gobject-ptr.h"
#include "local-scheme.h"

namespace kobrel::shell {

struct ProfileDirectories {
    std::string data;   ///< $XDG_DATA_HOME/<identifier>: local storage and the rest of the profile
    std::string cache;  ///< $XDG_CACHE_HOME/<identifier>
};

/// The profile folders of `identifier`; they must stay the same from one release to the next,
/// since the page's stored data lives there.
ProfileDirectories profileDirectories(const std::string& identifier);

/// Whether the web view's own processes are installed where this build expects them.
bool webRuntimeInstalled(const std::string& webProcessPath);

/// Creates the context and registers the local scheme on it.
GObjectPtr<WebKitWebContext> createWebContext(const ProfileDirectories& profile,
                                              SchemeResponder responder, EventLoop& loop);

}  // namespace kobrel::shell
