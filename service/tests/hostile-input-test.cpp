// Input a hostile client sends on purpose: paths that try to forge log lines, parameters that are
// not text, control characters in what becomes an account.

#include <gtest/gtest.h>

#include "test-server.hpp"

namespace kobrel::service::testing {
namespace {

using nlohmann::json;

// Scans byte by byte and reports C0 controls other than line feed, and DEL. Line feed is allowed
// because the log is a series of lines. Bytes 0x80 and above pass, so only single-byte controls
// are caught here.
bool hasRawControlBytes(const std::string& text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
    }
    return false;
}

// The log is passed through the development-outbox-free service so only the request line matters.
// The path is percent-encoded so its control bytes reach the server intact.
TEST(RequestLog, PathsCannotForgeLinesOrSteerTheTerminal) {
    TestService service(TestService::Setup{.devOutbox = false});
    // Decoded by the server before it is logged: CR LF, a forged line, a terminal escape, a bell.
    service.get("/api/x%0D%0APOST%20/api/auth/login%20200%0A%1B%5B2J%07");
    // The log is read once it mentions the path prefix, which survives escaping, so the line for
    // this request is present.
    const std::string log = service.logTextOnceItHas("/api/x");
    EXPECT_FALSE(hasRawControlBytes(log)) << log;
    // A line break followed by a request line would let the path pass as a second logged request.
    EXPECT_EQ(log.find("\nPOST /api/auth/login 200"), std::string::npos) << log;
    // Each decoded control byte and each space appears as a backslash, x and two lower-case hex
    // digits. Printable bytes such as "[2J" stay as they are, and the unknown route ends the line
    // with 404.
    EXPECT_NE(
        log.find("GET /api/x\\x0d\\x0aPOST\\x20/api/auth/login\\x20200\\x0a\\x1b[2J\\x07 404"),
        std::string::npos)
        << log;
}

// One refused request: the route it posts to, the JSON body, and the exact error text expected.
struct AccountTextCase {
    const char* label;
    const char* path;
    json body;
    const char* error;
};

void PrintTo(const AccountTextCase& c, std::ostream* os) { *os << c.label; }

class ControlCharacters : public ::testing::TestWithParam<AccountTextCase> {};

// SMS is enabled because two cases post to the SMS sign-in route. Every case must fail with 400
// and VALIDATION_ERROR.
TEST_P(ControlCharacters, AreRefusedInAddressesAndNames) {
    TestService service(TestService::Setup{.sms = true});
    const AccountTextCase& c = GetParam();
    const Reply reply = service.post(c.path, c.body);
    EXPECT_EQ(reply.status, 400) << reply.body.dump();
    EXPECT_EQ(reply.body["code"], "VALIDATION_ERROR");
    EXPECT_EQ(reply.body["error"], c.error);
}

// Sign-up body with a fixed valid password, so only the address or the name can be at fault.
json signUpWith(const std::string& email, const std::string& name) {
    return json{{"email", email}, {"password", "secret-1"}, {"name", name}};
}

// The two messages are compared exactly. The name message ends in a full stop and the address
// message does not.
const char* const kBadAddress = "邮箱地址不能包含控制字符";
const char* const kBadName = "昵称不能包含控制字符。";

// Embedded NULs need the length-taking string constructor, or the text would end at the NUL. For
// example "a\0b" plus the 11-byte domain part is 14 bytes, and "小\0王" is 3+1+3 = 7. Besides C0
// bytes and DEL, the service refuses the UTF-8 C1 next-line character, bidirectional overrides and
// isolates, and names made only of zero-width characters. The address rule also applies to login
// and password-reset.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlCharacters,
    ::testing::Values(
        AccountTextCase{"email_nul", "/api/auth/signup",
                        signUpWith(std::string("a\0b@example.cn", 14), "王"), kBadAddress},
        AccountTextCase{"email_escape", "/api/auth/signup",
                        signUpWith("a\x1b[31m@example.cn", "王"), kBadAddress},
        AccountTextCase{"email_bell", "/api/auth/signup", signUpWith("a\x07@example.cn", "王"),
                        kBadAddress},
        AccountTextCase{"email_delete", "/api/auth/signup", signUpWith("a\x7f@example.cn", "王"),
                        kBadAddress},
        AccountTextCase{"email_c1_next_line", "/api/auth/signup",
                        signUpWith("a\xc2\x85@example.cn", "王"), kBadAddress},
        AccountTextCase{"login_email_escape", "/api/auth/login",
                        json{{"email", "a\x1b@example.cn"}, {"password", "secret-1"}}, kBadAddress},
        AccountTextCase{"reset_email_nul", "/api/auth/password-reset/send",
                        json{{"email", std::string("a@example.cn\0", 13)}}, kBadAddress},
        AccountTextCase{"name_nul", "/api/auth/signup",
                        signUpWith("n1@example.cn", std::string("小\0王", 7)), kBadName},
        AccountTextCase{"name_escape", "/api/auth/signup",
                        signUpWith("n2@example.cn", "\x1b]0;owned\x07"), kBadName},
        AccountTextCase{"name_line_break_inside", "/api/auth/signup",
                        signUpWith("n3@example.cn", "小\n王"), kBadName},
        AccountTextCase{"name_right_to_left_override", "/api/auth/signup",
                        signUpWith("n4@example.cn", "admin\u202Egnp.exe"), kBadName},
        AccountTextCase{"name_right_to_left_isolate", "/api/auth/signup",
                        signUpWith("n5@example.cn", "\u2067王\u2069"), kBadName},
        AccountTextCase{"name_of_zero_width_characters_only", "/api/auth/signup",
                        signUpWith("n6@example.cn", "\u200B\u200C\u200D\u2060"), kBadName},
        AccountTextCase{"sms_name_zero_width_space_only", "/api/auth/sms/login",
                        json{{"phone", "13800138001"}, {"code", "123456"}, {"name", "\u200B"}},
                        kBadName},
        AccountTextCase{"sms_name_bell", "/api/auth/sms/login",
                        json{{"phone", "13800138000"}, {"code", "123456"}, {"name", "\x07"}},
                        kBadName}),
    [](const auto& info) { return std::string(info.param.label); });

// Leading and trailing blanks, including a newline and a tab, are trimmed. The address is
// lower-cased, and inner spaces and the middle dot are kept in the name.
TEST(ControlCharacters, OrdinaryNamesAndTrimmedBlanksStillPass) {
    TestService service;
    const Reply reply =
        service.post("/api/auth/signup", signUpWith(" Plain@Example.cn\n", " 小王 · Trader\t"));
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    EXPECT_EQ(reply.body["user"]["email"], "plain@example.cn");
    EXPECT_EQ(reply.body["user"]["name"], "小王 · Trader");
    // A joiner inside an emoji sequence is part of ordinary text.
    const Reply joined =
        service.post("/api/auth/signup", signUpWith("joined@example.cn", "交易员\u200D小王"));
    // A zero-width joiner between visible characters passes; only a name made solely of such
    // characters is refused.
    ASSERT_EQ(joined.status, 200) << joined.body.dump();
}

}  // namespace
}  // namespace kobrel::service::testing
