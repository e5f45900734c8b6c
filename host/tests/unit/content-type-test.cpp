/*
 * Tests contentTypeFor(path, bytes), which checks the leading bytes for a known signature first
 * (PNG, HTML, XML, shell script) and otherwise goes by the extension, matched without regard to
 * case. A single parameterised test runs a table of path, content and expected type. Unknown
 * extensions and names without one fall back to text/html.
 */
#include "content-type.h"

#include <gtest/gtest.h>

#include "test-front-end.h"

namespace kobrel {
namespace {

struct TypeCase {
    std::string path;
    std::string bytes;
    std::string type;
};

// Prints path and expected type so a failing case is identifiable.
void PrintTo(const TypeCase& c, std::ostream* out) { *out << c.path << " -> " << c.type; }

class ContentTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ContentTypes, SignatureFirstThenExtension) {
    const TypeCase& c = GetParam();
    EXPECT_EQ(contentTypeFor(c.path, testing::bytesOf(c.bytes)), c.type) << c.path;
}

// HTML signatures may follow leading whitespace, and a tag name counts only when followed by its
// terminator, so "<bodyguard>" falls through to .js. An XML declaration gives text/xml, except for
// .svg, which turns it into image/svg+xml. Empty content has no signature, so the extension
// decides.
INSTANTIATE_TEST_SUITE_P(
    Files, ContentTypes,
    ::testing::Values(
        TypeCase{"brand/icon.bin", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "image/png"},
        TypeCase{"a.js", "<!DOCTYPE html><html>", "text/html"},
        TypeCase{"a.js", "  \n<html lang=\"zh\">", "text/html"},
        TypeCase{"a.css", "<!-- note -->", "text/html"}, TypeCase{"a.js", "<body>", "text/html"},
        TypeCase{"a.js", "<bodyguard>", "text/javascript"},  // an opening needs its terminator
        TypeCase{"a.txt", "<?xml version=\"1.0\"?>", "text/xml"},
        TypeCase{"a.svg", "<?xml version=\"1.0\"?><svg/>", "image/svg+xml"},
        TypeCase{"run.txt", "#!/bin/sh\n", "text/x-shellscript"},
        TypeCase{"a.css", "body{}", "text/css"}, TypeCase{"a.less", "x", "text/css"},
        TypeCase{"a.sass", "x", "text/css"}, TypeCase{"a.styl", "x", "text/css"},
        TypeCase{"a.csv", "1,2", "text/csv"}, TypeCase{"a.html", "plain", "text/html"},
        TypeCase{"a.ico", "x", "image/vnd.microsoft.icon"},
        TypeCase{"a.js", "export {}", "text/javascript"},
        TypeCase{"a.mjs", "export {}", "text/javascript"},
        TypeCase{"a.JS", "export {}", "text/javascript"},
        TypeCase{"a.json", "{}", "application/json"},
        TypeCase{"a.jsonld", "{}", "application/ld+json"}, TypeCase{"a.mp4", "x", "video/mp4"},
        TypeCase{"a.bin", "x", "application/octet-stream"},
        TypeCase{"a.rtf", "x", "application/rtf"}, TypeCase{"a.txt", "x", "text/plain"},
        TypeCase{"a.woff3", "x", "text/html"}, TypeCase{"dashboard", "x", "text/html"},
        TypeCase{"a.js", "", "text/javascript"}));

}  // namespace
}  // namespace kobrel
