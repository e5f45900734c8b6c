/*
 * Tests the content security policy helpers. configuredPolicy builds a fixed nine-directive policy
 * with the service origin in connect-src, and parsePolicy and writePolicy round-trip it unchanged.
 * originOf reduces an address to scheme, host and non-default port, throwing on anything else.
 * applyPagePolicy turns nonce placeholders into numbers and adds nonce and hash sources. Through
 * AssetResponder, each answer draws fresh nonces and only the page holding an inline script gets
 * that script's hash.
 */
#include "csp-builder.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "asset-responder.h"
#include "shell-config.h"
#include "test-front-end.h"

namespace kobrel {
namespace {

// Returns the first directive with the given name, or nullptr when the policy lacks it.
const CspDirective* directive(const std::vector<CspDirective>& directives, std::string_view name) {
    for (const CspDirective& d : directives) {
        if (d.name == name) return &d;
    }
    return nullptr;
}

TEST(ContentSecurityPolicy, ConfiguredPolicyHasTheNineDirectivesInOrder) {
    const std::string policy = configuredPolicy("http://127.0.0.1:8650");
    EXPECT_EQ(policy,
              "default-src 'self'; "
              "img-src 'self' asset: https://asset.localhost data: blob:; "
              "style-src 'self' 'unsafe-inline'; "
              "font-src 'self' data:; "
              "script-src 'self'; "
              "connect-src 'self' ipc: http://ipc.localhost http://127.0.0.1:8650 https:; "
              "frame-src 'none'; "
              "object-src 'none'; "
              "base-uri 'self'");
    // Parsing the policy and writing it back yields the identical text.
    EXPECT_EQ(writePolicy(parsePolicy(policy)), policy);
    // Strict scripts: nothing inline unless hashed or nonced, no eval.
    EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
    EXPECT_EQ(directive(parsePolicy(policy), "script-src")->sources,
              std::vector<std::string>{"'self'"});
}

TEST(ContentSecurityPolicy, ServiceOriginComesFromTheBuildSetting) {
    // KOBREL_TEST_API_BASE is supplied by the build. The origin of that base must appear among the
    // connect-src sources of the shell configuration's policy.
    EXPECT_EQ(configuredServiceBase(), KOBREL_TEST_API_BASE);
    const std::string policy = buildShellConfig().security.csp;
    const std::vector<CspDirective> directives = parsePolicy(policy);
    const CspDirective* connect = directive(directives, "connect-src");
    ASSERT_NE(connect, nullptr);
    EXPECT_NE(std::find(connect->sources.begin(), connect->sources.end(),
                        originOf(configuredServiceBase())),
              connect->sources.end());
}

TEST(ContentSecurityPolicy, OriginOfAnAddress) {
    // Scheme and host are lowercased, and default ports (80 for http, 443 for https) are dropped
    // along with path, query and fragment. Bracketed IPv6 hosts keep their brackets, and an empty
    // port after ':' is dropped.
    EXPECT_EQ(originOf("http://127.0.0.1:8650"), "http://127.0.0.1:8650");
    EXPECT_EQ(originOf("http://127.0.0.1:8650/api/"), "http://127.0.0.1:8650");
    EXPECT_EQ(originOf("HTTPS://Train.Example.com:443/base?x#y"), "https://train.example.com");
    EXPECT_EQ(originOf("http://localhost:80"), "http://localhost");
    EXPECT_EQ(originOf("http://[::1]:8650/"), "http://[::1]:8650");
    EXPECT_EQ(originOf("HTTP://[::1]:80"), "http://[::1]");
    EXPECT_EQ(originOf("http://host:"), "http://host");
    // Rejected: non-http(s) schemes, a missing scheme or "//", an empty host, spaces, ';' or
    // quotes that would change the policy text, userinfo, unbalanced or empty brackets, text after
    // ']', and an empty authority.
    for (std::string_view bad :
         {"ftp://host", "127.0.0.1:8650", "http://", "http://a b", "http://host;script-src*",
          "http://host:'x'", "http://:8650", "http:host", "http://user@host", "http://a]b",
          "http://[::1", "http://[]", "http://[::1]x", "http:///path"}) {
        EXPECT_THROW((void)originOf(bad), std::invalid_argument) << bad;
    }
}

TEST(ContentSecurityPolicy, HashesAndNoncesGoIntoTheirOwnDirective) {
    // Each hash goes to the directive for its kind, script-src or style-src.
    const std::vector<CspHash> hashes = {{CspHashKind::script, "'sha256-script'"},
                                         {CspHashKind::style, "'sha256-style'"}};
    const PolicedPage page = applyPagePolicy(
        std::string("<script nonce=\"") + std::string(kScriptNoncePlaceholder) +
            "\"></script><style nonce=\"" + std::string(kStyleNoncePlaceholder) + "\"></style>",
        "default-src 'self'; style-src 'unsafe-inline'", hashes);

    std::smatch match;
    // Each placeholder is replaced by a run of decimal digits, and the script and style
    // placeholders get different values.
    ASSERT_TRUE(std::regex_search(page.html, match,
                                  std::regex("<script nonce=\"(\\d+)\"></script><style "
                                             "nonce=\"(\\d+)\"></style>")));
    const std::string scriptNonce = match[1];
    const std::string styleNonce = match[2];
    EXPECT_NE(scriptNonce, styleNonce);

    const auto directives = parsePolicy(page.policy);
    // script-src did not exist, so it is created. Both it and style-src get 'self' first, then any
    // configured sources, then the nonce, then the hash, while default-src is left alone.
    ASSERT_EQ(directives.size(), 3u);  // script-src was added, with 'self'
    EXPECT_EQ(
        directive(directives, "script-src")->sources,
        (std::vector<std::string>{"'self'", "'nonce-" + scriptNonce + "'", "'sha256-script'"}));
    EXPECT_EQ(directive(directives, "style-src")->sources,
              (std::vector<std::string>{"'self'", "'unsafe-inline'", "'nonce-" + styleNonce + "'",
                                        "'sha256-style'"}));
    EXPECT_EQ(directive(directives, "default-src")->sources, std::vector<std::string>{"'self'"});
}

TEST(ContentSecurityPolicy, WithoutNoncesOrHashesThePolicyStaysAsConfigured) {
    const std::string policy = configuredPolicy("https://train.example.com");
    // With no placeholders in the page and no hashes, the policy text is returned unchanged.
    EXPECT_EQ(applyPagePolicy("<p>plain</p>", policy, {}).policy, policy);
}

TEST(ContentSecurityPolicy, EveryAnswerDrawsFreshNonces) {
    const std::string html =
        "<!doctype html><script nonce=\"" + std::string(kScriptNoncePlaceholder) +
        "\">1</script><script nonce=\"" + std::string(kScriptNoncePlaceholder) + "\">2</script>";
    const testing::TestFrontEnd frontEnd =
        testing::makeFrontEnd({{"/index.html", testing::bytesOf(html)}});
    const AssetResponder responder(frontEnd.table(), configuredPolicy("http://127.0.0.1:8650"));

    std::set<std::string> seen;
    // Three responses with two nonced scripts each must give six distinct nonces, every one placed
    // in the body and none left as a placeholder.
    for (int answer = 0; answer < 3; ++answer) {
        const AssetResponse response = responder.respond("kobrel://localhost/");
        const std::string body(response.body.begin(), response.body.end());
        EXPECT_EQ(body.find(kScriptNoncePlaceholder), std::string::npos);
        const auto script =
            *directive(parsePolicy(response.header("Content-Security-Policy")), "script-src");
        std::vector<std::string> nonces;
        for (const std::string& source : script.sources) {
            if (source.starts_with("'nonce-"))
                nonces.push_back(source.substr(7, source.size() - 8));
        }
        ASSERT_EQ(nonces.size(), 2u);
        for (const std::string& nonce : nonces) {
            EXPECT_NE(body.find("nonce=\"" + nonce + "\""), std::string::npos);
            EXPECT_TRUE(seen.insert(nonce).second) << "nonce reused: " << nonce;
        }
    }
}

TEST(ContentSecurityPolicy, PageHashesOfInlineScriptsAreServedWithThatPageOnly) {
    const std::string inlineScript = "document.body.dataset.ready = '1';";
    const testing::TestFrontEnd frontEnd = testing::makeFrontEnd({
        {"/index.html", testing::bytesOf("<!doctype html><p>entry</p>")},
        {"/inline.html", testing::bytesOf("<!doctype html><script>" + inlineScript +
                                          "</script><script src=\"/a.js\"></script>")},
    });
    // Only inline.html has an inline script, so only its header gains the hash after the
    // configured sources. The external script tag adds nothing, and the entry page gets the policy
    // unchanged.
    const AssetResponder responder(frontEnd.table(), "script-src 'self'");
    // echo -n "document.body.dataset.ready = '1';" | sha256sum | xxd -r -p | base64
    const std::string expected =
        "'sha256-" + std::string("V/Qo3ffS+/xTQco96qo68nETf19AUG97Pt7GJZEoDsA=") + "'";
    EXPECT_EQ(responder.respond("kobrel://localhost/inline.html").header("Content-Security-Policy"),
              "script-src 'self' " + expected);
    EXPECT_EQ(responder.respond("kobrel://localhost/").header("Content-Security-Policy"),
              "script-src 'self'");
}

}  // namespace
}  // namespace kobrel
