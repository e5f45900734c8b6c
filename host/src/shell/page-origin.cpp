/*
 * isLocalPageUri parses the address with GLib's GUri and rejects text that does not parse. It
 * accepts only the local scheme and host, compared case-insensitively, with no explicit port and
 * no user info. localPageUri strips leading slashes before joining, so "/index.html" and
 * "index.html" give the same address.
 */
#include "page-origin.h"

#include <glib.h>

#include <memory>

namespace kobrel::shell {

namespace {
struct GUriDeleter {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
}  // namespace

bool isLocalPageUri(std::string_view uri) {
    // g_uri_parse needs a NUL-terminated string, hence the copy.
    const std::string text(uri);
    const std::unique_ptr<GUri, GUriDeleter> parsed(
        g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr));
    if (!parsed) return false;
    const char* scheme = g_uri_get_scheme(parsed.get());
    const char* host = g_uri_get_host(parsed.get());
    return scheme != nullptr && host != nullptr &&
           g_ascii_strcasecmp(scheme, std::string(kobrel::kLocalScheme).c_str()) == 0 &&
           g_ascii_strcasecmp(host, std::string(kLocalHost).c_str()) == 0 &&
           g_uri_get_port(parsed.get()) == -1 && g_uri_get_userinfo(parsed.get()) == nullptr;
}

std::string localPageUri(std::string_view page) {
    while (!page.empty() && page.front() == '/') page.remove_prefix(1);
    std::string uri(kobrel::kLocalOrigin);
    uri.push_back('/');
    uri.append(page);
    return uri;
}

}  // namespace kobrel::shell
