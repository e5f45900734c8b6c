/*
 * Splits an absolute URI into views without decoding anything. The scheme ends at the first colon,
 * the fragment starts at the first '#', and the query starts at the first '?' before it. An
 * authority is taken when "//" follows, and what is left is the path. The authority is rejected
 * for any blank or control byte and splits at its last '@' for userinfo. Its host ends after a
 * closing ']' for a bracketed literal, otherwise at the first ':'.
 */
#include "uri-parts.h"

#include <algorithm>

namespace kobrel {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool validScheme(std::string_view scheme) {
    if (scheme.empty() || !isAlpha(scheme.front())) return false;
    return std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
    });
}

bool blankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }

bool splitAuthority(std::string_view authority, UriParts& parts) {
    if (std::any_of(authority.begin(), authority.end(), blankOrControl)) return false;
    // The last '@' is used, so "a@b@host" gives userinfo "a@b" and host "host".
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        parts.hasUserinfo = true;
        parts.userinfo = authority.substr(0, at);
        authority.remove_prefix(at + 1);
    }
    std::size_t hostEnd = 0;
    if (authority.starts_with('[')) {
        hostEnd = authority.find(']');
        if (hostEnd == std::string_view::npos) return false;
        ++hostEnd;
    } else {
        // find gives npos when there is no colon; min caps it at the size, so the whole authority
        // becomes the host.
        hostEnd = std::min(authority.find(':'), authority.size());
    }
    parts.host = authority.substr(0, hostEnd);
    const std::string_view rest = authority.substr(hostEnd);
    if (rest.empty()) return true;
    // Anything other than ':' after a bracketed host fails, e.g. "[::1]x".
    if (rest.front() != ':') return false;
    // An empty port is the scheme's default port (RFC 3986, 6.2.3), the same as none.
    parts.port = rest.substr(1);
    return std::all_of(parts.port.begin(), parts.port.end(), isDigit);
}

}  // namespace

std::optional<UriParts> splitUri(std::string_view uri) {
    UriParts parts;
    const std::size_t colon = uri.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    parts.scheme = uri.substr(0, colon);
    if (!validScheme(parts.scheme)) return std::nullopt;
    std::string_view rest = uri.substr(colon + 1);

    // The fragment is cut first, so a '?' inside it stays there: "s:p#a?b" has no query.
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        parts.hasFragment = true;
        parts.fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
        parts.hasQuery = true;
        parts.query = rest.substr(question + 1);
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        parts.hasAuthority = true;
        rest.remove_prefix(2);
        // The authority ends at the first '/', or at the end of what remains once query and
        // fragment are gone.
        const std::size_t slash = std::min(rest.find('/'), rest.size());
        if (!splitAuthority(rest.substr(0, slash), parts)) return std::nullopt;
        rest.remove_prefix(slash);
    }
    parts.path = rest;
    return parts;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Only A to Z are folded; every other byte, including non-ASCII, must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace kobrel
