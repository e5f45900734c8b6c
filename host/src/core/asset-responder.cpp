#include "asset-responder.h"

#include <array>

#include "content-type.h"
#include "local-origin.h"
#include "uri-parts.h"
#include "utf8-repair.h"

namespace kobrel {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return repairUtf8(out);
}

// Steps 1 to 3 of answering a request: the path relative to the local origin, decoded. An
// address on any other origin has no path on ours.
std::string requestedPath(std::string_view uri) {
    const std::optional<UriParts> parts = splitUri(uri);
    std::string_view path = parts && isLocalOrigin(*parts) ? parts->path : std::string_view();
    if (path.ends_with('/')) path.remove_suffix(1);
    std::string decoded = percentDecode(path);
    if (decoded.empty()) return "index.html";
    if (decoded.front() == '/') decoded.erase(0, 1);
    return decoded;
}

// "/" and the path's segments, each after one "/". A back-slash separates segments too, and a
// run of separators is one separator: "assets//a.js" is the file "assets/a.js".
std::string lookupKeyFor(std::string_view path) {
    std::string key;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) {
            key += '/';
            key += path.substr(start, end - start);
        }
        start = end + 1;
    }
    return key.empty() ? "/" : key;
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string_view AssetResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key == name) return value;
    }
    return {};
}

AssetResponder::AssetResponder(const AssetTable& table, std::string_view policy)
    : table_(&table), policy_(policy) {}

AssetResponse AssetResponder::respond(std::string_view uri) const {
    const std::string path = requestedPath(uri);
    const std::string key = lookupKeyFor(path);

    // Unknown paths get the entry page, so the front end's own routes load it too. A damaged
    // entry counts as absent and falls through the same way.
    const std::array<std::string, 4> candidates = {key, key + ".html", key + "/index.html",
                                                   "/index.html"};
    std::optional<std::vector<std::uint8_t>> file;
    const std::string* found = nullptr;
    for (const std::string& candidate : candidates) {
        file = table_->lookupAsset(candidate);
        if (file) {
            found = &candidate;
            break;
        }
    }

    AssetResponse response;
    if (!file) {
        const std::string text = "asset not found: " + path;
        response.status = 500;
        response.contentType = "text/plain";
        response.headers = {{"Access-Control-Allow-Origin", std::string(kLocalOrigin)}};
        response.body.assign(text.begin(), text.end());
        return response;
    }

    response.servedKey = *found;
    response.contentType = std::string(contentTypeFor(path, *file));
    if (found->ends_with(".html")) {
        std::string html = repairUtf8({reinterpret_cast<const char*>(file->data()), file->size()});
        const std::vector<CspHash> hashes = table_->hashesForPage(*found);
        PolicedPage page = policy_.apply(std::move(html), hashes);
        response.headers.emplace_back("Content-Security-Policy", std::move(page.policy));
        const auto body = bytesOf(page.html);
        response.body.assign(body.begin(), body.end());
    } else {
        response.body = std::move(*file);
    }
    response.headers.emplace_back("Access-Control-Allow-Origin", std::string(kLocalOrigin));
    return response;
}

}  // namespace kobrel
