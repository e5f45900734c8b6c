#include "local-origin.h"

namespace kobrel {

bool isLocalOrigin(const UriParts& parts) {
    // The host is compared as written: "local%68ost" is another host to the web view's origin
    // checks, so it must be another host here too.
    return parts.hasAuthority && !parts.hasUserinfo && parts.port.empty() &&
           equalsIgnoringAsciiCase(parts.scheme, kLocalScheme) &&
           equalsIgnoringAsciiCase(parts.host, kLocalHost);
}

bool isLocalPageUri(std::string_view uri) {
    const std::optional<UriParts> parts = splitUri(uri);
    return parts && isLocalOrigin(*parts);
}

std::string localPageUri(std::string_view page) {
    while (!page.empty() && page.front() == '/') page.remove_prefix(1);
    std::string uri(kLocalOrigin);
    uri.push_back('/');
    uri.append(page);
    return uri;
}

}  // namespace kobrel
