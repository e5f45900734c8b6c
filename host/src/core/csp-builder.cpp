/*
 * Builds the content security policy text and extends it for each served page. originOf reduces
 * the service address to an origin, which configuredPolicy splices into connect-src. PagePolicy
 * parses a policy once into directives. apply copies them for each page, replaces every nonce
 * placeholder in the HTML with a fresh random number, and adds those nonces and the matching
 * hashes to script-src and style-src before writePolicy joins the text again.
 */
#include "csp-builder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "secure-random.h"
#include "uri-parts.h"

#ifndef KOBREL_API_BASE_VALUE
#error "KOBREL_API_BASE_VALUE must name the service base address (set by CMake)"
#endif

namespace kobrel {
namespace {

// Byte-wise ASCII lowering through tolower.
std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A registered name of letters, digits, dots and hyphens, or an IP literal in brackets.
bool isPlainHost(std::string_view host) {
    // A bracketed literal may hold only hex digits, colons and dots, and "[]" is rejected as
    // empty.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
        });
    }
    // Letters, digits, dots and hyphens only, so a semicolon, blank or quote can never reach the
    // policy text.
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-';
    });
}

std::string freshNonce() {
    std::array<std::uint8_t, 8> bytes{};
    fillSecureRandom(bytes);
    std::uint64_t value = 0;
    // Folds the eight bytes big-endian into one number: bytes 0,0,0,0,0,0,1,2 give 258, written in
    // decimal with up to 20 digits.
    for (const std::uint8_t byte : bytes) value = (value << 8) | byte;
    return std::to_string(value);
}

std::vector<std::string> replacePlaceholder(std::string& html, std::string_view placeholder) {
    std::vector<std::string> nonces;
    std::size_t from = 0;
    // The search resumes after the inserted nonce, so a nonce is never rescanned; each occurrence
    // gets its own nonce, in document order.
    while ((from = html.find(placeholder, from)) != std::string::npos) {
        std::string nonce = freshNonce();
        html.replace(from, placeholder.size(), nonce);
        from += nonce.size();
        nonces.push_back(std::move(nonce));
    }
    return nonces;
}

void addSources(std::vector<CspDirective>& directives, std::string_view name,
                const std::vector<std::string>& nonces, std::span<const CspHash> hashes,
                CspHashKind kind) {
    const bool anyHash = std::any_of(hashes.begin(), hashes.end(),
                                     [kind](const CspHash& h) { return h.kind == kind; });
    // With no nonce and no hash of this kind, the directive is left as it is, even when absent.
    if (nonces.empty() && !anyHash) return;
    auto directive = std::find_if(directives.begin(), directives.end(),
                                  [name](const CspDirective& d) { return d.name == name; });
    if (directive == directives.end()) {
        // A directive the policy lacks is appended at the end with no sources yet.
        directives.push_back(CspDirective{std::string(name), {}});
        directive = directives.end() - 1;
    }
    auto& sources = directive->sources;
    if (std::find(sources.begin(), sources.end(), "'self'") == sources.end()) {
        // 'self' goes to the front only when absent, so a newly created directive admits
        // same-origin files as well as the nonces and hashes.
        sources.insert(sources.begin(), "'self'");
    }
    for (const std::string& nonce : nonces) sources.push_back("'nonce-" + nonce + "'");
    for (const CspHash& hash : hashes) {
        if (hash.kind == kind) sources.emplace_back(hash.text);
    }
}

}  // namespace

std::string_view configuredServiceBase() { return KOBREL_API_BASE_VALUE; }

std::string originOf(std::string_view address) {
    const std::optional<UriParts> parts = splitUri(address);
    // Any failure to split the address, or an address without an authority, throws rather than
    // yielding a partial origin.
    if (!parts) throw std::invalid_argument("not a well-formed address: " + std::string(address));
    if (!parts->hasAuthority) {
        throw std::invalid_argument("not an absolute address: " + std::string(address));
    }
    const std::string scheme = lowered(parts->scheme);
    if (scheme != "http" && scheme != "https") {
        throw std::invalid_argument("not an http(s) address: " + std::string(address));
    }
    // The origin goes into the policy text verbatim, so only a plain host name or IP literal may
    // pass.
    if (parts->hasUserinfo || !isPlainHost(parts->host)) {
        throw std::invalid_argument("not a plain host address: " + std::string(address));
    }
    std::string origin = scheme + "://" + lowered(parts->host);
    // An origin leaves out its scheme's default port.
    const std::string_view port = parts->port;
    const bool defaultPort =
        (scheme == "http" && port == "80") || (scheme == "https" && port == "443");
    if (!port.empty() && !defaultPort) origin += ":" + std::string(port);
    return origin;
}

std::string configuredPolicy(std::string_view serviceOrigin) {
    std::string policy =
        "default-src 'self'; "
        "img-src 'self' asset: https://asset.localhost data: blob:; "
        "style-src 'self' 'unsafe-inline'; "
        "font-src 'self' data:; "
        "script-src 'self'; "
        "connect-src 'self' ipc: http://ipc.localhost ";
    // Spliced in verbatim between the ipc sources and "https:", which is why originOf admits only
    // plain hosts.
    policy += serviceOrigin;
    policy +=
        " https:; "
        "frame-src 'none'; "
        "object-src 'none'; "
        "base-uri 'self'";
    return policy;
}

std::vector<CspDirective> parsePolicy(std::string_view policy) {
    std::vector<CspDirective> directives;
    std::size_t start = 0;
    // The "<=" lets the segment after the last ';' be read; blank segments yield no directive, so
    // "a b; ;c" gives two directives.
    while (start <= policy.size()) {
        std::size_t end = policy.find(';', start);
        if (end == std::string_view::npos) end = policy.size();
        const std::string_view part = policy.substr(start, end - start);
        CspDirective directive;
        std::size_t pos = 0;
        while (pos < part.size()) {
            while (pos < part.size() && std::isspace(static_cast<unsigned char>(part[pos]))) ++pos;
            std::size_t tokenEnd = pos;
            while (tokenEnd < part.size() &&
                   !std::isspace(static_cast<unsigned char>(part[tokenEnd]))) {
                ++tokenEnd;
            }
            if (tokenEnd > pos) {
                std::string token(part.substr(pos, tokenEnd - pos));
                // The first token of a segment is the directive name, and every later one is a
                // source.
                if (directive.name.empty()) {
                    directive.name = std::move(token);
                } else {
                    directive.sources.push_back(std::move(token));
                }
            }
            pos = tokenEnd;
        }
        if (!directive.name.empty()) directives.push_back(std::move(directive));
        // After the last segment, end equals the size, so start passes it and the loop ends.
        start = end + 1;
    }
    return directives;
}

std::string writePolicy(const std::vector<CspDirective>& directives) {
    std::string out;
    for (const CspDirective& directive : directives) {
        // Directives are joined with "; " and sources with single blanks; an empty list writes an
        // empty string.
        if (!out.empty()) out += "; ";
        out += directive.name;
        for (const std::string& source : directive.sources) {
            out += ' ';
            out += source;
        }
    }
    return out;
}

PagePolicy::PagePolicy(std::string_view policy) : directives_(parsePolicy(policy)) {}

PolicedPage PagePolicy::apply(std::string html, std::span<const CspHash> hashes) const {
    // Script placeholders are replaced before style ones, each with its own nonces.
    const std::vector<std::string> scriptNonces = replacePlaceholder(html, kScriptNoncePlaceholder);
    const std::vector<std::string> styleNonces = replacePlaceholder(html, kStyleNoncePlaceholder);
    // Each call extends its own copy, so directives_ stays as parsed for every later page.
    std::vector<CspDirective> directives = directives_;
    addSources(directives, "script-src", scriptNonces, hashes, CspHashKind::script);
    addSources(directives, "style-src", styleNonces, hashes, CspHashKind::style);
    return PolicedPage{std::move(html), writePolicy(directives)};
}

PolicedPage applyPagePolicy(std::string html, std::string_view policy,
                            std::span<const CspHash> hashes) {
    // Parses the policy text again on every call.
    return PagePolicy(policy).apply(std::move(html), hashes);
}

}  // namespace kobrel
