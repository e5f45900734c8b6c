/*
 * Decides a served file's MIME type from its leading bytes first and its requested path last.
 * contentTypeFor tries the binary signature table, then textSignature's HTML, XML and shell-script
 * openings, and only then byExtension. byExtension falls back to text/html for a missing or
 * unknown extension. Paths ending in ".svg" skip both byte checks.
 */
#include "content-type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace kobrel {
namespace {

// A byte string expected at `offset` from the start of the file, and the type it implies.
struct BinarySignature {
    std::size_t offset;
    std::string_view magic;
    std::string_view mime;
};

using namespace std::string_view_literals;

// Formats a front end can ship; checked before the extension so the bytes, not the name, decide.
constexpr std::array kBinarySignatures = {
    BinarySignature{0, "\x89PNG\r\n\x1a\n"sv, "image/png"},
    BinarySignature{0, "\xff\xd8\xff"sv, "image/jpeg"},
    BinarySignature{0, "GIF87a"sv, "image/gif"},
    BinarySignature{0, "GIF89a"sv, "image/gif"},
    BinarySignature{8, "WEBP"sv, "image/webp"},
    BinarySignature{0, "\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"},
    BinarySignature{0, "%PDF-"sv, "application/pdf"},
    BinarySignature{0, "wOFF"sv, "font/woff"},
    BinarySignature{0, "wOF2"sv, "font/woff2"},
    BinarySignature{0,
                    "\x00"
                    "asm"sv,
                    "application/wasm"},
};

// Openings that mark a document as HTML (after white space, any case), each to be followed by a
// blank or '>'.
constexpr std::array kHtmlOpenings = {
    "<!doctype html"sv,
    "<html"sv,
    "<head"sv,
    "<script"sv,
    "<iframe"sv,
    "<h1"sv,
    "<div"sv,
    "<font"sv,
    "<table"sv,
    "<a"sv,
    "<style"sv,
    "<title"sv,
    "<b"sv,
    "<body"sv,
    "<br"sv,
    "<p"sv,
    "<!--"sv,
};

bool startsWith(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view magic) {
    // Input too short to hold the magic at that offset never matches, so an empty file matches no
    // signature.
    if (bytes.size() < offset + magic.size()) return false;
    return std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<long>(offset),
                      [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

bool opensWithIgnoringCase(std::span<const std::uint8_t> text, std::string_view opening) {
    if (text.size() < opening.size()) return false;
    for (std::size_t i = 0; i < opening.size(); ++i) {
        // Only the input byte is lowered; the opening is compared as written, so every table entry
        // must be lower case.
        if (std::tolower(text[i]) != static_cast<unsigned char>(opening[i])) return false;
    }
    return true;
}

std::string_view textSignature(std::span<const std::uint8_t> bytes) {
    std::size_t start = 0;
    while (start < bytes.size() &&
           (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\n' ||
            bytes[start] == '\r' || bytes[start] == '\f')) {
        ++start;
    }
    const auto text = bytes.subspan(start);
    for (std::string_view opening : kHtmlOpenings) {
        if (!opensWithIgnoringCase(text, opening)) continue;
        // An input that ends right after an opening has no following blank or '>' and is skipped.
        // For "<body>", "<b" is tried first and rejected because 'o' follows, and the later
        // "<body" entry matches.
        if (text.size() == opening.size()) continue;
        const std::uint8_t next = text[opening.size()];
        if (next == ' ' || next == '>') return "text/html";
    }
    if (opensWithIgnoringCase(text, "<?xml")) return "text/xml";
    // The shebang is tested on the raw bytes at offset 0, so leading white space hides it, unlike
    // the HTML and XML openings.
    if (startsWith(bytes, 0, "#!")) return "text/x-shellscript";
    // An empty view tells contentTypeFor that no text opening was recognised.
    return {};
}

std::string_view byExtension(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    // A path with no dot anywhere, such as "/settings", is served as HTML.
    if (dot == std::string_view::npos) return "text/html";
    // Lowered first, so "STYLE.CSS" gives text/css.
    std::string extension(path.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "css" || extension == "less" || extension == "sass" || extension == "styl")
        return "text/css";
    if (extension == "csv") return "text/csv";
    if (extension == "html") return "text/html";
    if (extension == "ico") return "image/vnd.microsoft.icon";
    if (extension == "js" || extension == "mjs") return "text/javascript";
    if (extension == "json") return "application/json";
    if (extension == "jsonld") return "application/ld+json";
    if (extension == "mp4") return "video/mp4";
    if (extension == "bin") return "application/octet-stream";
    if (extension == "rtf") return "application/rtf";
    if (extension == "svg") return "image/svg+xml";
    if (extension == "txt") return "text/plain";
    return "text/html";
}

}  // namespace

std::string_view contentTypeFor(std::string_view requestedPath,
                                std::span<const std::uint8_t> bytes) {
    // SVG is XML text that a signature check would mislabel.
    if (!requestedPath.ends_with(".svg")) {
        for (const BinarySignature& signature : kBinarySignatures) {
            if (startsWith(bytes, signature.offset, signature.magic)) {
                // The WEBP mark at offset 8 counts only when the file starts with RIFF; otherwise
                // the search goes on with the next signature.
                if (signature.offset == 8 && !startsWith(bytes, 0, "RIFF")) continue;
                return signature.mime;
            }
        }
        // Text openings are tried only when no binary signature matched.
        if (std::string_view text = textSignature(bytes); !text.empty()) return text;
    }
    return byExtension(requestedPath);
}

}  // namespace kobrel
