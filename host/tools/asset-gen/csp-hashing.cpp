/*
 * Extracts inline script bodies from HTML and turns text into CSP sha256 sources. inlineScripts
 * scans a lower-cased copy for "<script" tags and skips element names that only start with
 * "script". It drops tags that hasSrcAttribute finds a src in and takes each body from the
 * original text, so its case is kept. sha256Source hashes with OpenSSL and base64-encodes the
 * digest.
 */
#include "csp-hashing.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace kobrel::assetgen {
namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool hasSrcAttribute(std::string_view tag) {
    // tag is the lower-cased text between "<script" and ">".
    for (std::size_t at = tag.find("src"); at != std::string_view::npos;
         at = tag.find("src", at + 1)) {
        // A match counts only at a word start and before the end, '=', '/' or whitespace, so
        // "data-src" (preceded by '-') and "srcset" (followed by 's') are not taken as src.
        const bool startsWord = at == 0 || std::isspace(static_cast<unsigned char>(tag[at - 1]));
        std::size_t after = at + 3;
        while (after < tag.size() && std::isspace(static_cast<unsigned char>(tag[after]))) ++after;
        if (startsWord && (after == tag.size() || tag[after] == '=' || tag[after] == '/' ||
                           std::isspace(static_cast<unsigned char>(tag[after])))) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string sha256Source(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    // Base64 of k bytes takes 4 * ceil(k / 3) characters, plus one for the NUL that
    // EVP_EncodeBlock writes; a 32-byte digest encodes to 44 characters.
    unsigned char encoded[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    const int encodedLength = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
    return "'sha256-" +
           std::string(reinterpret_cast<const char*>(encoded),
                       static_cast<std::size_t>(encodedLength)) +
           "'";
}

std::vector<std::string> inlineScripts(std::string_view html) {
    std::vector<std::string> scripts;
    // tolower maps each byte to one byte, so every index into lower is also valid in html.
    const std::string lower = lowered(html);
    std::size_t from = 0;
    while ((from = lower.find("<script", from)) != std::string::npos) {
        const std::size_t nameEnd = from + 7;
        if (nameEnd < lower.size() && lower[nameEnd] != '>' &&
            !std::isspace(static_cast<unsigned char>(lower[nameEnd])) && lower[nameEnd] != '/') {
            // For example "<scripts>" has 's' after "<script" and is passed over.
            from = nameEnd;  // another element whose name starts with "script"
            continue;
        }
        const std::size_t tagEnd = lower.find('>', from);
        // An unterminated tag or script ends the scan, and later scripts are not returned.
        if (tagEnd == std::string::npos) break;
        const std::size_t bodyStart = tagEnd + 1;
        const std::size_t close = lower.find("</script", bodyStart);
        if (close == std::string::npos) break;
        // The text between "<script" and '>', such as ` type="module" src="/a.js"`.
        const std::string_view tag = std::string_view(lower).substr(from + 7, tagEnd - from - 7);
        if (!hasSrcAttribute(tag)) {
            scripts.emplace_back(html.substr(bodyStart, close - bodyStart));
        }
        // 8 is the length of "</script"; the scan resumes just past it.
        from = close + 8;
    }
    return scripts;
}

}  // namespace kobrel::assetgen
