// The parts of an absolute URI, split the one way that every reader of an address in the host
// shares: the local scheme's responder takes the path from it, the command bridge and the
// navigation policy decide from it whether a page is on the local origin, and the content security
// policy takes the service's origin from it. Reading an address twice, two ways, is how a check and
// a use come to disagree about the same text.
#pragma once

#include <optional>
#include <string_view>

namespace kobrel {

/// Views into the text that was split; valid while it lives. Nothing is decoded.
struct UriParts {
    std::string_view scheme;
    bool hasAuthority = false;  // "//" follows the scheme
    bool hasUserinfo = false;   // the authority holds an "@"
    std::string_view userinfo;
    std::string_view host;  // an IP literal keeps its brackets
    std::string_view port;  // digits only; empty when absent or empty
    std::string_view path;
    bool hasQuery = false;
    std::string_view query;
    bool hasFragment = false;
    std::string_view fragment;
};

/// Splits `uri` by the generic syntax of RFC 3986. Absent for a relative reference, a malformed
/// scheme, a port that is not digits, or blanks and control characters in the authority.
[[nodiscard]] std::optional<UriParts> splitUri(std::string_view uri);

/// Schemes and host names compare without regard to ASCII case.
[[nodiscard]] bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace kobrel
