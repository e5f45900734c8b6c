// The platform layer's own decisions that need no display: which addresses count as the shell's
// pages, which links may leave for the system browser, and the invocation key.
#include <gtest/gtest.h>

#include <string>

#include "shell/invocation-key.h"
#include "shell/navigation-policy.h"
#include "shell/page-origin.h"

namespace kobrel::shell {
namespace {

struct OriginCase {
    const char* uri;
    bool local;
};

class PageOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(PageOriginTest, OnlyTheLocalOriginCountsAsLocal) {
    EXPECT_EQ(isLocalPageUri(GetParam().uri), GetParam().local) << GetParam().uri;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, PageOriginTest,
    ::testing::Values(OriginCase{"kobrel://localhost/index.html", true},
                      OriginCase{"kobrel://localhost/", true},
                      OriginCase{"kobrel://localhost", true},
                      OriginCase{"KOBREL://LocalHost/index.html?x=1#y", true},
                      OriginCase{"kobrel://localhost.evil.example/index.html", false},
                      OriginCase{"kobrel://evil.example/index.html", false},
                      OriginCase{"kobrel://localhost:8080/index.html", false},
                      OriginCase{"kobrel://user@localhost/index.html", false},
                      OriginCase{"http://localhost/index.html", false},
                      OriginCase{"https://localhost/index.html", false},
                      OriginCase{"file:///index.html", false}, OriginCase{"about:blank", false},
                      OriginCase{"", false}, OriginCase{"not a uri", false}));

TEST(PageOrigin, EntryPageResolvesAgainstTheLocalOrigin) {
    EXPECT_EQ(localPageUri("index.html"), "kobrel://localhost/index.html");
    EXPECT_EQ(localPageUri("/index.html"), "kobrel://localhost/index.html");
}

TEST(NavigationPolicy, OnlyWebLinksOpenInTheSystemBrowser) {
    EXPECT_TRUE(opensExternally("https://example.com/terms"));
    EXPECT_TRUE(opensExternally("HTTP://127.0.0.1:8650/privacy"));
    for (const char* uri : {"file:///etc/passwd", "javascript:alert(1)", "kobrel://localhost/",
                            "mailto:someone@example.com", "smb://host/share", "", "/relative"}) {
        EXPECT_FALSE(opensExternally(uri)) << uri;
    }
}

TEST(InvocationKey, IsSixtyFourHexDigitsAndFreshEachTime) {
    const std::string first = newInvocationKey();
    const std::string second = newInvocationKey();
    ASSERT_EQ(first.size(), 64u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(first, second);
}

TEST(InvocationKey, MatchesOnlyTheSameKey) {
    const std::string key = newInvocationKey();
    EXPECT_TRUE(sameInvocationKey(key, key));
    std::string changed = key;
    changed.back() = changed.back() == '0' ? '1' : '0';
    EXPECT_FALSE(sameInvocationKey(key, changed));
    EXPECT_FALSE(sameInvocationKey(key, key.substr(1)));
    EXPECT_FALSE(sameInvocationKey(key, ""));
}

}  // namespace
}  // namespace kobrel::shell
