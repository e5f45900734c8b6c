/*
 * Lets an address open externally only when it parses with an http or https scheme, in any case.
 */
#include "external-links.h"

#include "uri-parts.h"

namespace kobrel {

bool opensExternally(std::string_view uri) {
    const std::optional<UriParts> parts = splitUri(uri);
    return parts && (equalsIgnoringAsciiCase(parts->scheme, "http") ||
                     equalsIgnoringAsciiCase(parts->scheme, "https"));
}

}  // namespace kobrel
