// How the host reads addresses: the same split serves the responder, the bridge's origin test and
// the navigation policy, so these cases are the whole of what "on the local origin" means.
#include "local-origin.h"

#include <gtest/gtest.h>

#include "external-links.h"
#include "uri-parts.h"

namespace kobrel {
namespace {

// One address, and whether isLocalPageUri must accept it.
struct OriginCase {
    const char* uri;
    bool local;
};

class PageOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(PageOriginTest, OnlyTheLocalOriginCountsAsLocal) {
    EXPECT_EQ(isLocalPageUri(GetParam().uri), GetParam().local) << GetParam().uri;
}

// An address is accepted only with scheme kobrel and host localhost, in any letter case, with no
// userinfo, and with no port or an empty one; path, query and fragment are not examined. Rejected
// cases include a longer host starting with localhost, localhost placed after # or @, a real port,
// a percent-encoded or whitespace-holding host, a single slash or none, other schemes, and an
// address with no scheme.
INSTANTIATE_TEST_SUITE_P(
    Addresses, PageOriginTest,
    ::testing::Values(
        OriginCase{"kobrel://localhost/index.html", true}, OriginCase{"kobrel://localhost/", true},
        OriginCase{"kobrel://localhost", true},
        OriginCase{"KOBREL://LocalHost/index.html?x=1#y", true},
        OriginCase{"kobrel://localhost:/index.html", true},  // empty port: default
        OriginCase{"kobrel://localhost/a%zz b", true},       // the path is no test
        OriginCase{"kobrel://localhost?x=//evil.example", true},
        OriginCase{"kobrel://localhost.evil.example/index.html", false},
        OriginCase{"kobrel://evil.example/index.html", false},
        OriginCase{"kobrel://evil.example#@localhost/", false},
        OriginCase{"kobrel://localhost:8080/index.html", false},
        OriginCase{"kobrel://localhost:x/index.html", false},
        OriginCase{"kobrel://user@localhost/index.html", false},
        OriginCase{"kobrel://@localhost/index.html", false},
        OriginCase{"kobrel://local%68ost/index.html", false},
        OriginCase{"kobrel://local host/", false}, OriginCase{"kobrel://localhost\n/", false},
        OriginCase{"kobrel:/localhost/index.html", false}, OriginCase{"kobrel:localhost", false},
        OriginCase{"kobrel:///index.html", false}, OriginCase{"http://localhost/index.html", false},
        OriginCase{"https://localhost/index.html", false}, OriginCase{"file:///index.html", false},
        OriginCase{"about:blank", false}, OriginCase{"", false}, OriginCase{"not a uri", false},
        OriginCase{"//localhost/index.html", false}));

TEST(PageOrigin, EntryPageResolvesAgainstTheLocalOrigin) {
    // A leading slash is not doubled, so both spellings give the same address.
    EXPECT_EQ(localPageUri("index.html"), "kobrel://localhost/index.html");
    EXPECT_EQ(localPageUri("/index.html"), "kobrel://localhost/index.html");
    EXPECT_TRUE(isLocalPageUri(localPageUri("index.html")));
}

TEST(UriParts, SplitsEveryPartWithoutDecoding) {
    // No part is decoded, and brackets stay on the host. The authority ends at the first '/', so
    // %2F stays inside the path. The query runs to the first '#' and keeps its second '?', and the
    // fragment keeps everything after that, including a second '#'.
    const auto parts = splitUri("kobrel://u%40s@[::1]:8650/a%2Fb/c?q=1?2#f#g");
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->scheme, "kobrel");
    EXPECT_TRUE(parts->hasAuthority);
    EXPECT_TRUE(parts->hasUserinfo);
    EXPECT_EQ(parts->userinfo, "u%40s");
    EXPECT_EQ(parts->host, "[::1]");
    EXPECT_EQ(parts->port, "8650");
    EXPECT_EQ(parts->path, "/a%2Fb/c");
    EXPECT_EQ(parts->query, "q=1?2");
    EXPECT_EQ(parts->fragment, "f#g");

    // A "?" or "#" ends the authority as a "/" does.
    const auto bare = splitUri("kobrel://localhost#x/y");
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->host, "localhost");
    EXPECT_EQ(bare->path, "");
    EXPECT_EQ(bare->fragment, "x/y");

    // Rejected inputs are a scheme starting with a digit, an empty scheme, a scheme holding a
    // space, an unclosed IPv6 bracket, and text with no scheme at all.
    for (const char* malformed : {"1abc://x/", "://x/", "a b://x/", "kobrel://[::1/", "x"}) {
        EXPECT_FALSE(splitUri(malformed).has_value()) << malformed;
    }
}

// Only http and https open in the system browser, in any letter case; near spellings such as httpx
// or "ht tp" do not.
TEST(ExternalLinks, OnlyWebLinksOpenInTheSystemBrowser) {
    EXPECT_TRUE(opensExternally("https://example.com/terms"));
    EXPECT_TRUE(opensExternally("HTTP://127.0.0.1:8650/privacy"));
    for (const char* uri : {"file:///etc/passwd", "javascript:alert(1)", "kobrel://localhost/",
                            "mailto:someone@example.com", "smb://host/share", "", "/relative",
                            "httpx://example.com/", "ht tp://example.com/"}) {
        EXPECT_FALSE(opensExternally(uri)) << uri;
    }
}

}  // namespace
}  // namespace kobrel
