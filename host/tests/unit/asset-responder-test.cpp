/*
 * Checks how AssetResponder answers local-scheme URIs from an embedded asset table. As the cases
 * show, the path is cut at '?' or '#', percent-decoded and its separators normalised, then looked
 * up as given or with '.html' or '/index.html' appended, and otherwise answered with the entry
 * page. The content type is chosen from the served bytes and the served key's extension. A table
 * without the entry page gives the error status 500. The parameterised test shares one front end,
 * while the single tests build their own tables.
 */
#include "asset-responder.h"

#include <gtest/gtest.h>

#include "csp-builder.h"
#include "test-front-end.h"

namespace kobrel {
namespace {

using testing::bytesOf;

// Built once in a function-local static and shared by every case. Each added entry serves one
// rule: the '.html' and index fallbacks under /docs, keys with a literal '?' or a blank that only
// percent-encoding reaches, labels by extension, and an XML declaration under two extensions.
const testing::TestFrontEnd& frontEnd() {
    static const testing::TestFrontEnd instance = [] {
        testing::FileList files = testing::typicalFiles();
        files.push_back({"/docs/guide.html", bytesOf("Plain words, no markup.\n")});
        files.push_back({"/docs/index.html", bytesOf("<!DOCTYPE html><p>docs</p>")});
        files.push_back({"/a?b.js", bytesOf("export const q = 1;\n")});
        files.push_back({"/space name.js", bytesOf("export const s = 1;\n")});
        files.push_back({"/data.json", bytesOf("{\"a\": 1}\n")});
        files.push_back({"/notes.txt", bytesOf("some notes\n")});
        // Has no extension; NoExtensionIsHtml expects text/html for it.
        files.push_back({"/raw", bytesOf("no extension\n")});
        files.push_back({"/image.svg", bytesOf("<?xml version=\"1.0\"?><svg></svg>")});
        // Both files start with an XML declaration, yet the .svg is labelled by its extension and
        // this one by its bytes.
        files.push_back({"/feed.rss", bytesOf("<?xml version=\"1.0\"?><rss></rss>")});
        return testing::makeFrontEnd(files);
    }();
    return instance;
}

// contentType is the label the served key must get, which can differ from what the URI's extension
// suggests.
struct ResponderCase {
    std::string name;
    std::string uri;
    std::string servedPath;  // the table entry whose bytes are the body
    std::string contentType;
};

void PrintTo(const ResponderCase& c, std::ostream* out) { *out << c.name; }

class ResponderTable : public ::testing::TestWithParam<ResponderCase> {};

TEST_P(ResponderTable, AnswersTheRightFileLabelledAndHeadered) {
    const ResponderCase& c = GetParam();
    const std::string policy = configuredPolicy("http://127.0.0.1:8650");
    const AssetResponder responder(frontEnd().table(), policy);
    const AssetResponse response = responder.respond(c.uri);

    EXPECT_EQ(response.status, 200);
    // servedKey names the entry actually read, so a fallback shows even when the URI named another
    // file.
    EXPECT_EQ(response.servedKey, c.servedPath);
    EXPECT_EQ(response.body, *frontEnd().table().lookupAsset(c.servedPath));
    EXPECT_EQ(response.contentType, c.contentType);
    EXPECT_EQ(response.header("Access-Control-Allow-Origin"), "kobrel://localhost");
    // The policy goes with HTML pages (by the key that was found) and nothing else.
    EXPECT_EQ(!response.header("Content-Security-Policy").empty(), c.servedPath.ends_with(".html"));
    // Only the CORS header, plus the policy for HTML; any extra header fails the count.
    EXPECT_EQ(response.headers.size(), c.servedPath.ends_with(".html") ? 2u : 1u);
}

// The page that every unknown or undecodable path falls back to.
const std::string kEntry = "/index.html";
// A bundle file in typicalFiles; several cases reach it through differently written paths.
const std::string kBundle = "/assets/index-D159XQuN.js";

// The cases run from root forms through query and fragment cutting, percent-decoding and separator
// normalisation to the fallbacks and labelling. For example, in '/assets%5Cindex-….js' the %5C
// decodes to a backslash, which counts as a separator, so the bundle key is found. A URI whose
// origin is not exactly the local one, including a host that only starts with 'localhost', yields
// an empty path and so the entry page.
INSTANTIATE_TEST_SUITE_P(
    Requests, ResponderTable,
    ::testing::Values(
        ResponderCase{"EmptyPath", "kobrel://localhost", kEntry, "text/html"},
        ResponderCase{"Root", "kobrel://localhost/", kEntry, "text/html"},
        ResponderCase{"EntryPage", "kobrel://localhost/index.html", kEntry, "text/html"},
        ResponderCase{"QueryAndFragmentIgnored", "kobrel://localhost/index.html?x=1#top", kEntry,
                      "text/html"},
        ResponderCase{"Bundle", "kobrel://localhost" + kBundle, kBundle, "text/javascript"},
        ResponderCase{"BundleWithFragment", "kobrel://localhost" + kBundle + "#x", kBundle,
                      "text/javascript"},
        ResponderCase{"TrailingSlash", "kobrel://localhost" + kBundle + "/", kBundle,
                      "text/javascript"},
        ResponderCase{"StyleSheet", "kobrel://localhost/assets/index-BvIxyIQX.css",
                      "/assets/index-BvIxyIQX.css", "text/css"},
        ResponderCase{"PngBySignature", "kobrel://localhost/brand/kobrel-icon.png",
                      "/brand/kobrel-icon.png", "image/png"},
        ResponderCase{"PercentEncoded", "kobrel://localhost/assets/index%2DD159XQuN%2Ejs", kBundle,
                      "text/javascript"},
        ResponderCase{"EncodedBlank", "kobrel://localhost/space%20name.js", "/space name.js",
                      "text/javascript"},
        // "?" is cut before decoding, so an encoded one is part of the path...
        ResponderCase{"EncodedQuestionMarkKept", "kobrel://localhost/a%3Fb.js", "/a?b.js",
                      "text/javascript"},
        // ...and a literal one starts the query: "/a" is unknown and gets the entry page.
        ResponderCase{"LiteralQuestionMarkCuts", "kobrel://localhost/a?b.js", kEntry, "text/html"},
        ResponderCase{"BackslashSeparators", "kobrel://localhost/assets\\index-D159XQuN.js",
                      kBundle, "text/javascript"},
        ResponderCase{"EncodedBackslash", "kobrel://localhost/assets%5Cindex-D159XQuN.js", kBundle,
                      "text/javascript"},
        // Segments are joined by one "/", however many separators stood between them.
        ResponderCase{"RepeatedSeparators", "kobrel://localhost/assets//index-D159XQuN.js", kBundle,
                      "text/javascript"},
        ResponderCase{"EncodedLeadingSlash", "kobrel://localhost/%2Fassets/index-D159XQuN.js",
                      kBundle, "text/javascript"},
        ResponderCase{"MixedSeparatorRun", "kobrel://localhost/assets\\/index-D159XQuN.js", kBundle,
                      "text/javascript"},
        ResponderCase{"HtmlSuffixFallback", "kobrel://localhost/docs/guide", "/docs/guide.html",
                      "text/html"},
        ResponderCase{"IndexFallback", "kobrel://localhost/docs", "/docs/index.html", "text/html"},
        ResponderCase{"UnknownPathGetsEntryPage", "kobrel://localhost/dashboard/records", kEntry,
                      "text/html"},
        // The entry page's bytes say HTML before the requested ".js" is consulted.
        ResponderCase{"MissingScriptLabelledHtml", "kobrel://localhost/assets/missing.js", kEntry,
                      "text/html"},
        ResponderCase{"InvalidUtf8Path", "kobrel://localhost/%FF%FE", kEntry, "text/html"},
        ResponderCase{"TraversalStaysInTable", "kobrel://localhost/../../etc/passwd", kEntry,
                      "text/html"},
        ResponderCase{"OtherOriginYieldsEmptyPath", "http://evil.example" + kBundle, kEntry,
                      "text/html"},
        ResponderCase{"LookalikeHostYieldsEmptyPath", "kobrel://localhostile" + kBundle, kEntry,
                      "text/html"},
        ResponderCase{"JsonByExtension", "kobrel://localhost/data.json", "/data.json",
                      "application/json"},
        ResponderCase{"TextByExtension", "kobrel://localhost/notes.txt", "/notes.txt",
                      "text/plain"},
        ResponderCase{"NoExtensionIsHtml", "kobrel://localhost/raw", "/raw", "text/html"},
        ResponderCase{"SvgSkipsSignatures", "kobrel://localhost/image.svg", "/image.svg",
                      "image/svg+xml"},
        ResponderCase{"XmlBySignature", "kobrel://localhost/feed.rss", "/feed.rss", "text/xml"}),
    [](const auto& info) { return info.param.name; });

// The entry page's header is the configured policy unchanged, because no shared hashes are stored
// to be added.
TEST(AssetResponder, EntryPagePolicyIsTheConfiguredOneWithTheSharedHashes) {
    const std::string policy = configuredPolicy("http://127.0.0.1:8650");
    const AssetResponder responder(frontEnd().table(), policy);
    const AssetResponse response = responder.respond("kobrel://localhost/");
    // No shared hashes are stored, and the entry page has no inline script of its own.
    EXPECT_EQ(parsePolicy(response.header("Content-Security-Policy")).size(), 9u);
    EXPECT_EQ(response.header("Content-Security-Policy"), policy);
}

// The table lacks /index.html, so the root and an unknown path both end in the entry-page
// fallback, which finds nothing.
TEST(AssetResponder, MissingEntryPageIsTheOnlyErrorAnswer) {
    const testing::TestFrontEnd scriptsOnly =
        testing::makeFrontEnd({{"/assets/app.js", bytesOf("export {};\n")}});
    const AssetResponder responder(scriptsOnly.table(), "default-src 'self'");

    for (const auto& [uri, path] : std::vector<std::pair<std::string, std::string>>{
             {"kobrel://localhost/", "index.html"},
             {"kobrel://localhost/docs/a%20b?x", "docs/a b"}}) {
        // For 'docs/a%20b?x' the query is cut and %20 is decoded, so the message names 'docs/a b'
        // without its leading slash; for the root it names index.html.
        const AssetResponse response = responder.respond(uri);
        EXPECT_EQ(response.status, 500);
        EXPECT_EQ(response.contentType, "text/plain");
        EXPECT_EQ(std::string(response.body.begin(), response.body.end()),
                  "asset not found: " + path);
        // An error answer still carries the CORS header but not the policy.
        EXPECT_EQ(response.header("Access-Control-Allow-Origin"), "kobrel://localhost");
        EXPECT_TRUE(response.header("Content-Security-Policy").empty());
    }
    // A file that exists is still served from the same table.
    EXPECT_EQ(responder.respond("kobrel://localhost/assets/app.js").status, 200);
}

TEST(AssetResponder, EmptyTableAnswersFiveHundred) {
    const AssetTable empty;
    const AssetResponder responder(empty, "default-src 'self'");
    // A default-constructed table has no entry page, so even a direct request for it answers 500.
    EXPECT_EQ(responder.respond("kobrel://localhost/index.html").status, 500);
}

TEST(AssetResponder, InvalidUtf8InPagesIsReplaced) {
    const testing::TestFrontEnd page =
        testing::makeFrontEnd({{"/index.html", bytesOf("<!doctype html><p>\xff</p>")}});
    const AssetResponder responder(page.table(), "default-src 'self'");
    // 0xFF is not valid UTF-8, and the expected body has it replaced by U+FFFD, whose UTF-8 bytes
    // are EF BF BD.
    const AssetResponse response = responder.respond("kobrel://localhost/");
    EXPECT_EQ(std::string(response.body.begin(), response.body.end()),
              "<!doctype html><p>\xEF\xBF\xBD</p>");
}

}  // namespace
}  // namespace kobrel
