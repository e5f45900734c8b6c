/*
 * Drives the service's cross-origin handling through TestService. An allowed origin gets its own
 * origin echoed back with Vary: Origin, even on 401 and 404 answers. A preflight lists a fixed set
 * of allowed headers and methods. An origin that is not allowed gets 403 with no CORS header, and
 * nothing is created. A configured origin list replaces the default list rather than adding to it.
 */
#include <gtest/gtest.h>

#include "test-server.hpp"

namespace kobrel::service::testing {
namespace {

TEST(Cors, ErrorAnswersCarryTheOriginHeader) {
    TestService service;
    for (const char* origin :
         {"kobrel://localhost", "http://127.0.0.1:4173", "http://localhost:5173"}) {
        // No token is sent, so /api/me answers 401; what is checked is that the error answer still
        // carries the CORS headers.
        const Reply reply = service.get("/api/me", "", {{"Origin", origin}});
        EXPECT_EQ(reply.status, 401);
        EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), origin);
        EXPECT_EQ(reply.header("Vary"), "Origin");
    }
    const Reply missing =
        service.get("/api/no-such-endpoint", "", {{"Origin", "kobrel://localhost"}});
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body["code"], "NOT_FOUND");
    EXPECT_EQ(missing.header("Access-Control-Allow-Origin"), "kobrel://localhost");
}

TEST(Cors, PreflightAllowsContentTypeAndAuthorization) {
    TestService service;
    const Reply reply = service.options(
        "/api/market/bars", {{"Origin", "http://127.0.0.1:5173"},
                             {"Access-Control-Request-Method", "GET"},
                             {"Access-Control-Request-Headers", "authorization,content-type"}});
    EXPECT_EQ(reply.status, 204);
    EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), "http://127.0.0.1:5173");
    // The answer is the service's own fixed list, not an echo: the request asked in lower case and
    // in the other order.
    EXPECT_EQ(reply.header("Access-Control-Allow-Headers"), "Content-Type, Authorization");
    EXPECT_NE(reply.header("Access-Control-Allow-Methods").find("POST"), std::string::npos);
}

TEST(Cors, OtherOriginsAreRefusedWithoutCorsHeaders) {
    TestService service;
    const Reply reply =
        service.post("/api/auth/signup", std::string(R"({"email":"x@y.cn","password":"secret-1"})"),
                     "", {{"Origin", "https://evil.example"}});
    // The refusal comes before signup does anything, which the failed login below confirms.
    EXPECT_EQ(reply.status, 403);
    EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), "");
    // Nothing was created.
    EXPECT_EQ(
        service
            .post("/api/auth/login", nlohmann::json{{"email", "x@y.cn"}, {"password", "secret-1"}})
            .status,
        401);
}

TEST(Cors, ConfiguredOriginsReplaceTheDefaults) {
    TestService service(TestService::Setup{.allowedOrigins = {"http://127.0.0.1:9000"}});
    EXPECT_EQ(service.get("/api/health", "", {{"Origin", "http://127.0.0.1:9000"}})
                  .header("Access-Control-Allow-Origin"),
              "http://127.0.0.1:9000");
    // An origin the first test accepts by default is refused here, so the configured list is not
    // merged with the defaults.
    EXPECT_EQ(service.get("/api/health", "", {{"Origin", "kobrel://localhost"}}).status, 403);
}

}  // namespace
}  // namespace kobrel::service::testing
