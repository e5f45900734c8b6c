// Input a hostile client sends on purpose: paths that try to forge log lines, parameters that are
// not text, control characters in what becomes an account.

#include <gtest/gtest.h>

#include "test-server.hpp"

namespace kobrel::service::testing {
namespace {

using nlohmann::json;

bool hasRawControlBytes(const std::string& text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
    }
    return false;
}

TEST(RequestLog, PathsCannotForgeLinesOrSteerTheTerminal) {
    TestService service(TestService::Setup{.devOutbox = false});
    // Decoded by the server before it is logged: CR LF, a forged line, a terminal escape, a bell.
    service.get("/api/x%0D%0APOST%20/api/auth/login%20200%0A%1B%5B2J%07");
    const std::string log = service.logTextOnceItHas("/api/x");
    EXPECT_FALSE(hasRawControlBytes(log)) << log;
    EXPECT_EQ(log.find("\nPOST /api/auth/login 200"), std::string::npos) << log;
    EXPECT_NE(
        log.find("GET /api/x\\x0d\\x0aPOST\\x20/api/auth/login\\x20200\\x0a\\x1b[2J\\x07 404"),
        std::string::npos)
        << log;
}

}  // namespace
}  // namespace kobrel::service::testing
