// Sign-up, sign-in, the account, password reset, SMS sign-in, heartbeat and feedback, through
// HTTP against a running service.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "test-server.hpp"

namespace kobrel::service::testing {
namespace {

using nlohmann::json;

// Milliseconds in a minute; advanceClock and the limits below work in milliseconds.
constexpr std::int64_t kMinute = 60'000;

TEST(SignUpAndLogin, SignUpAnswersTokenAndAccountThatLoginAndMeAgreeOn) {
    // Each test starts its own service, so tests never share accounts or the clock.
    TestService service;
    // The address is sent with spaces and capitals and the name with spaces, to check that both
    // are trimmed and the address lower-cased.
    const Reply signUp = service.post(
        "/api/auth/signup",
        json{{"email", " Trader@Example.CN "}, {"password", "secret-1"}, {"name", " 小王 "}});
    ASSERT_EQ(signUp.status, 200) << signUp.body.dump();
    const json& user = signUp.body["user"];
    EXPECT_EQ(user["email"], "trader@example.cn");
    EXPECT_EQ(user["name"], "小王");
    EXPECT_EQ(user["phone"], "");
    EXPECT_TRUE(user["id"].is_string());
    EXPECT_TRUE(user["createdAt"].is_string());
    const std::string token = signUp.body["token"];
    EXPECT_EQ(token.size(), 64u);

    const Reply me = service.get("/api/me", token);
    ASSERT_EQ(me.status, 200);
    // The account from /api/me must equal the one sign-up returned, field for field.
    EXPECT_EQ(me.body["user"], user);

    const Reply login = service.post(
        "/api/auth/login", json{{"email", "trader@example.cn"}, {"password", "secret-1"}});
    ASSERT_EQ(login.status, 200);
    EXPECT_EQ(login.body["user"]["id"], user["id"]);
    EXPECT_NE(login.body["token"], token);  // every sign-in gets its own token
    EXPECT_EQ(service.get("/api/me", login.body["token"]).status, 200);
    // The sign-up token still works after a sign-in, so one account holds several sessions at
    // once.
    EXPECT_EQ(service.get("/api/me", token).status, 200);
}

TEST(SignUpAndLogin, SecondSignUpWithTheSameAddressIsRefused) {
    TestService service;
    // The second attempt uses capital letters, so duplicate detection must ignore case.
    service.signUp("dup@example.cn");
    const Reply again = service.post("/api/auth/signup",
                                     json{{"email", "DUP@example.cn"}, {"password", "other-pass"}});
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.body["code"], "EMAIL_EXISTS");
    EXPECT_FALSE(again.body["error"].get<std::string>().empty());
}

// Capitals beyond ASCII name the same address too: the sign-in screen sends them lower-cased.
TEST(SignUpAndLogin, AnAddressWithCapitalsBeyondAsciiIsOneAccount) {
    // The capital É in the local part must come back as é, and that lowered form must then sign in
    // and block a second sign-up.
    TestService service;
    const Reply signUp = service.post(
        "/api/auth/signup",
        json{{"email", "\u00C9LODIE@Mail.FR"}, {"password", "secret-1"}, {"name", "\u827E"}});
    ASSERT_EQ(signUp.status, 200) << signUp.body.dump();
    EXPECT_EQ(signUp.body["user"]["email"], "\u00E9lodie@mail.fr");

    const Reply login = service.post(
        "/api/auth/login", json{{"email", "\u00E9lodie@mail.fr"}, {"password", "secret-1"}});
    ASSERT_EQ(login.status, 200) << login.body.dump();
    EXPECT_EQ(login.body["user"]["id"], signUp.body["user"]["id"]);

    const Reply again = service.post(
        "/api/auth/signup", json{{"email", "\u00E9lodie@mail.fr"}, {"password", "other-pass"}});
    EXPECT_EQ(again.status, 409) << again.body.dump();
    EXPECT_EQ(again.body["code"], "EMAIL_EXISTS");
}

TEST(SignUpAndLogin, ConcurrentSignUpsOfOneAddressCreateOneAccount) {
    // Eight threads post the same sign-up at once, each over its own client. Exactly one may win
    // and the other seven must get 409, so uniqueness holds under concurrency, not only in
    // sequence.
    TestService service;
    std::vector<int> statuses(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        threads.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", service.port());
            const auto reply = client.Post("/api/auth/signup",
                                           R"({"email":"race@example.cn","password":"secret-1"})",
                                           "application/json");
            // -1 marks a request that got no reply; it counts as neither 200 nor 409 and so fails
            // the test.
            statuses[i] = reply ? reply->status : -1;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 409),
              static_cast<long>(statuses.size()) - 1);
}

TEST(SignUpAndLogin, WrongPasswordAndUnknownAddressAnswerTheSame) {
    // Both failures must match in status, code and message, so a reply never shows whether an
    // address has an account.
    TestService service;
    service.signUp("known@example.cn", "right-pass");
    const Reply wrong = service.post(
        "/api/auth/login", json{{"email", "known@example.cn"}, {"password", "wrong-pass"}});
    const Reply unknown = service.post(
        "/api/auth/login", json{{"email", "nobody@example.cn"}, {"password", "right-pass"}});
    for (const Reply& reply : {wrong, unknown}) {
        EXPECT_EQ(reply.status, 401);
        EXPECT_EQ(reply.body["code"], "INVALID_CREDENTIALS");
        EXPECT_EQ(reply.body["error"], "邮箱或密码错误。");
        EXPECT_FALSE(reply.body.contains("token"));
    }
}

TEST(SignUpAndLogin, PasswordsAreNotTrimmed) {
    // The password has spaces at both ends; the trimmed form is refused and only the exact form
    // works.
    TestService service;
    service.signUp("spaces@example.cn", " pass word ");
    EXPECT_EQ(service
                  .post("/api/auth/login",
                        json{{"email", "spaces@example.cn"}, {"password", "pass word"}})
                  .status,
              401);
    EXPECT_EQ(service
                  .post("/api/auth/login",
                        json{{"email", "spaces@example.cn"}, {"password", " pass word "}})
                  .status,
              200);
}

// One request that must fail validation; error holds the exact expected message or is empty.
struct BadRequest {
    const char* label;
    const char* path;
    const char* body;
    const char* error;  // empty: any message
};

// Lets gtest print the label instead of raw bytes when a case fails.
void PrintTo(const BadRequest& c, std::ostream* os) { *os << c.label; }

class AuthValidation : public ::testing::TestWithParam<BadRequest> {};

TEST_P(AuthValidation, AnswersValidationError) {
    TestService service;
    const BadRequest& c = GetParam();
    // The body is posted as raw text, so malformed JSON reaches the service unchanged.
    const Reply reply = service.post(c.path, std::string(c.body));
    EXPECT_EQ(reply.status, 400) << reply.body.dump();
    EXPECT_EQ(reply.body["code"], "VALIDATION_ERROR");
    ASSERT_TRUE(reply.body["error"].is_string());
    // Empty expected text means only that some message must be present.
    if (*c.error) {
        EXPECT_EQ(reply.body["error"], c.error);
    } else {
        EXPECT_FALSE(reply.body["error"].get<std::string>().empty());
    }
}

// The label becomes the test name, so labels may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AuthValidation,
    ::testing::Values(
        BadRequest{"malformed_json", "/api/auth/login", "{\"email\":", "请求内容不是有效的 JSON"},
        BadRequest{"not_an_object", "/api/auth/signup", "[1,2]", "请求内容必须是 JSON 对象"},
        BadRequest{"missing_password", "/api/auth/login", R"({"email":"a@b.cn"})", "请填写密码"},
        BadRequest{"missing_email", "/api/auth/signup", R"({"password":"secret-1"})", "请填写邮箱"},
        BadRequest{"email_without_dot", "/api/auth/signup",
                   R"({"email":"a@b","password":"secret-1"})", "请输入有效的邮箱地址"},
        BadRequest{"email_wrong_type", "/api/auth/login", R"({"email":5,"password":"secret-1"})",
                   ""},
        BadRequest{"short_password", "/api/auth/signup", R"({"email":"a@b.cn","password":"12345"})",
                   "密码至少 6 位。"},
        BadRequest{"reset_code_not_six_digits", "/api/auth/password-reset/verify",
                   R"({"email":"a@b.cn","code":"12345","password":"secret-1"})",
                   "请输入 6 位邮箱验证码。"},
        BadRequest{"reset_send_bad_email", "/api/auth/password-reset/send", R"({"email":"nope"})",
                   "请输入有效的邮箱地址"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Me, RefusesMissingBadAndExpiredTokens) {
    TestService service;
    const std::string token = service.signUp("me@example.cn");
    // An empty token, a garbage token and a valid token with one extra character must all be
    // refused.
    for (const std::string& bad : {std::string(), std::string("not-a-token"), token + "0"}) {
        const Reply reply = service.get("/api/me", bad);
        EXPECT_EQ(reply.status, 401);
        EXPECT_EQ(reply.body["code"], "UNAUTHORIZED");
    }
    // The token works with any case of the scheme name, and lapses after its lifetime.
    EXPECT_EQ(service.get("/api/me", "", {{"Authorization", "bearer " + token}}).status, 200);
    // 31 days, past the token's lifetime; the same token then reads UNAUTHORIZED.
    service.advanceClock(31LL * 24 * 60 * kMinute);
    EXPECT_EQ(service.get("/api/me", token).body["code"], "UNAUTHORIZED");
}

TEST(PasswordReset, CodeFromTheOutboxResetsThePasswordOnce) {
    TestService service;
    const std::string oldToken = service.signUp("reset@example.cn", "old-password");

    // The mixed-case address must still file the code under the lower-cased address that
    // latestCode reads from the outbox.
    const Reply sent =
        service.post("/api/auth/password-reset/send", json{{"email", "Reset@Example.cn"}});
    ASSERT_EQ(sent.status, 200) << sent.body.dump();
    const std::string code = service.latestCode("reset@example.cn");
    ASSERT_EQ(code.size(), 6u);

    const json verify = {
        {"email", "reset@example.cn"}, {"code", code}, {"password", "new-password"}};
    const Reply reset = service.post("/api/auth/password-reset/verify", verify);
    ASSERT_EQ(reset.status, 200) << reset.body.dump();

    EXPECT_EQ(service
                  .post("/api/auth/login",
                        json{{"email", "reset@example.cn"}, {"password", "old-password"}})
                  .status,
              401);
    EXPECT_EQ(service
                  .post("/api/auth/login",
                        json{{"email", "reset@example.cn"}, {"password", "new-password"}})
                  .status,
              200);
    // Sessions opened with the old password end.
    EXPECT_EQ(service.get("/api/me", oldToken).status, 401);

    // Single use.
    const Reply again = service.post("/api/auth/password-reset/verify", verify);
    // A used code answers 400 INVALID_CODE, the same as a wrong one.
    EXPECT_EQ(again.status, 400);
    EXPECT_EQ(again.body["code"], "INVALID_CODE");
}

// A sign-in with the old password that is still checking it while the reset lands must not
// come out of it with a session: the real hashing cost keeps each check long enough to span it.
TEST(PasswordReset, SignInsWithTheOldPasswordUnderWayDuringTheResetOpenNoSession) {
    // Interactive selects the full hashing cost the race depends on; other tests use the default
    // setup.
    TestService service(TestService::Setup{.hashCost = PasswordHashCost::Interactive});
    service.signUp("racing@example.cn", "old-password");
    std::atomic<bool> resetDone{false};
    std::mutex tokensMutex;
    std::vector<std::string> oldTokens;
    std::vector<std::thread> signIns;
    // Three clients sign in with the old password in a loop until the reset is done, collecting
    // every token they get, including ones issued before the reset began.
    for (int i = 0; i < 3; ++i) {
        signIns.emplace_back([&] {
            httplib::Client client("127.0.0.1", service.port());
            while (!resetDone) {
                const auto reply = client.Post(
                    "/api/auth/login", R"({"email":"racing@example.cn","password":"old-password"})",
                    "application/json");
                // No reply, or a refusal (expected once the reset lands), just loops again.
                if (!reply || reply->status != 200) continue;
                std::lock_guard lock(tokensMutex);
                oldTokens.push_back(json::parse(reply->body)["token"]);
            }
        });
    }
    ASSERT_EQ(
        service.post("/api/auth/password-reset/send", json{{"email", "racing@example.cn"}}).status,
        200);
    const Reply reset = service.post("/api/auth/password-reset/verify",
                                     json{{"email", "racing@example.cn"},
                                          {"code", service.latestCode("racing@example.cn")},
                                          {"password", "new-password"}});
    // Set only after the verify reply returns, so the loops span the whole reset.
    resetDone = true;
    for (std::thread& signIn : signIns) signIn.join();
    // Checked after the join, so the threads have stopped before the test can end here.
    ASSERT_EQ(reset.status, 200) << reset.body.dump();

    // Every collected token, whenever it was issued, must be dead after the reset.
    for (const std::string& token : oldTokens)
        EXPECT_EQ(service.get("/api/me", token).status, 401) << "a session of the old password";
}

TEST(PasswordReset, UnknownAddressIsNotFound) {
    // Unlike sign-in, the reset send reports an unknown address as 404 NOT_FOUND.
    TestService service;
    const Reply reply =
        service.post("/api/auth/password-reset/send", json{{"email", "ghost@example.cn"}});
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body["code"], "NOT_FOUND");
}

TEST(PasswordReset, OneSendPerMinuteAndTheNewestCodeOnly) {
    TestService service;
    service.signUp("limit@example.cn");
    ASSERT_EQ(
        service.post("/api/auth/password-reset/send", json{{"email", "limit@example.cn"}}).status,
        200);
    const std::string first = service.latestCode("limit@example.cn");

    // 59 seconds after the first send, one second short of the limit, the send is refused with
    // 429.
    service.advanceClock(59'000);
    const Reply early =
        service.post("/api/auth/password-reset/send", json{{"email", "limit@example.cn"}});
    EXPECT_EQ(early.status, 429);
    EXPECT_EQ(early.body["code"], "RATE_LIMITED");

    // Reaching a full 60 seconds lets the next send through.
    service.advanceClock(1'000);
    ASSERT_EQ(
        service.post("/api/auth/password-reset/send", json{{"email", "limit@example.cn"}}).status,
        200);
    const std::string second = service.latestCode("limit@example.cn");
    // Two random codes can be equal, so the first code is checked as stale only when it differs.
    if (first != second) {
        const Reply stale = service.post(
            "/api/auth/password-reset/verify",
            json{{"email", "limit@example.cn"}, {"code", first}, {"password", "new-password"}});
        EXPECT_EQ(stale.body["code"], "INVALID_CODE");
    }
    EXPECT_EQ(service
                  .post("/api/auth/password-reset/verify", json{{"email", "limit@example.cn"},
                                                                {"code", second},
                                                                {"password", "new-password"}})
                  .status,
              200);
}

TEST(PasswordReset, CodesLapseAfterFiveMinutesAndAfterFiveWrongTries) {
    TestService service;
    service.signUp("lapse@example.cn");
    auto sendCode = [&] {
        EXPECT_EQ(service.post("/api/auth/password-reset/send", json{{"email", "lapse@example.cn"}})
                      .status,
                  200);
        return service.latestCode("lapse@example.cn");
    };
    auto verify = [&](const std::string& code) {
        return service.post(
            "/api/auth/password-reset/verify",
            json{{"email", "lapse@example.cn"}, {"code", code}, {"password", "new-password"}});
    };

    const std::string expired = sendCode();
    // Exactly five minutes after the send, the code no longer works, so its lifetime ends at the
    // five-minute mark.
    service.advanceClock(5 * kMinute);
    EXPECT_EQ(verify(expired).body["code"], "INVALID_CODE");

    const std::string guessed = sendCode();
    // A wrong code that is sure to differ from the real one.
    const std::string wrong = guessed == "000000" ? "000001" : "000000";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(verify(wrong).body["code"], "INVALID_CODE");
    // After five wrong tries, the real code is refused as well.
    EXPECT_EQ(verify(guessed).body["code"], "INVALID_CODE");
}

TEST(SmsLogin, FirstVerificationCreatesTheAccountAndLaterOnesFindIt) {
    // SMS is on in this setup, and health must report it.
    TestService service(TestService::Setup{.sms = true});
    EXPECT_EQ(service.get("/api/health").body["capabilities"]["sms"], true);

    ASSERT_EQ(service.post("/api/auth/sms/send", json{{"phone", "13800138000"}}).status, 200);
    // The first verified sign-in creates an account carrying the given name.
    const Reply first =
        service.post("/api/auth/sms/login", json{{"phone", "13800138000"},
                                                 {"code", service.latestCode("13800138000")},
                                                 {"name", "小李"}});
    ASSERT_EQ(first.status, 200) << first.body.dump();
    EXPECT_EQ(first.body["user"]["phone"], "13800138000");
    EXPECT_EQ(first.body["user"]["name"], "小李");
    EXPECT_EQ(service.get("/api/me", first.body["token"]).status, 200);

    // A minute passes so the second send is not rate-limited.
    service.advanceClock(kMinute);
    ASSERT_EQ(service.post("/api/auth/sms/send", json{{"phone", "13800138000"}}).status, 200);
    const Reply second =
        service.post("/api/auth/sms/login",
                     json{{"phone", "13800138000"}, {"code", service.latestCode("13800138000")}});
    ASSERT_EQ(second.status, 200);
    // The second sign-in, without a name, must find the same account by its phone.
    EXPECT_EQ(second.body["user"]["id"], first.body["user"]["id"]);
}

TEST(SmsLogin, RefusesBadPhonesAndCodes) {
    TestService service(TestService::Setup{.sms = true});
    // A number starting with 2 is refused with the exact phone message.
    EXPECT_EQ(service.post("/api/auth/sms/send", json{{"phone", "23800138000"}}).body["error"],
              "请输入正确的11位手机号。");
    // A code containing a letter fails the format check.
    EXPECT_EQ(
        service.post("/api/auth/sms/login", json{{"phone", "13800138000"}, {"code", "12a456"}})
            .body["error"],
        "请输入6位短信验证码。");
    // A well-formed code that was never sent answers INVALID_CODE, not a validation error.
    const Reply noCode =
        service.post("/api/auth/sms/login", json{{"phone", "13800138000"}, {"code", "123456"}});
    EXPECT_EQ(noCode.status, 400);
    EXPECT_EQ(noCode.body["code"], "INVALID_CODE");
}

TEST(SmsLogin, IsClosedWhenSmsIsOff) {
    // The default setup has SMS off but email on, and the Health cases show email only with the
    // outbox, so the default keeps the outbox.
    TestService service;
    EXPECT_EQ(service.get("/api/health").body["capabilities"],
              (json{{"email", true}, {"sms", false}}));
    const Reply reply = service.post("/api/auth/sms/send", json{{"phone", "13800138000"}});
    EXPECT_EQ(reply.status, 403);
    EXPECT_EQ(reply.body["code"], "SMS_DISABLED");
}

TEST(Outbox, DoesNotExistWithoutTheOption) {
    // With the outbox off, the reset still answers 200, but the outbox route is 404 and no code
    // line reaches the log.
    TestService service(TestService::Setup{.devOutbox = false});
    service.signUp("quiet@example.cn");
    ASSERT_EQ(
        service.post("/api/auth/password-reset/send", json{{"email", "quiet@example.cn"}}).status,
        200);
    const Reply outbox = service.get("/api/dev/outbox?to=quiet@example.cn");
    EXPECT_EQ(outbox.status, 404);
    EXPECT_EQ(service.logText().find("password-reset code"), std::string::npos);
}

// One setup and the capabilities health must report for it.
struct CapabilityCase {
    bool sms;
    bool devOutbox;
    json capabilities;
};

void PrintTo(const CapabilityCase& c, std::ostream* os) { *os << c.capabilities.dump(); }

class Health : public ::testing::TestWithParam<CapabilityCase> {};

// A code that goes nowhere is no way to sign in or reset a password: health offers only what
// reaches someone.
TEST_P(Health, ReportsOnlyCodesThatAreDelivered) {
    const CapabilityCase& c = GetParam();
    TestService service(TestService::Setup{.sms = c.sms, .devOutbox = c.devOutbox});
    const Reply health = service.get("/api/health");
    ASSERT_EQ(health.status, 200);
    EXPECT_EQ(health.body["capabilities"], c.capabilities);
}

// Email is offered only with the outbox, and SMS only with both the SMS option and the outbox, so
// SMS alone reports neither.
INSTANTIATE_TEST_SUITE_P(
    Cases, Health,
    ::testing::Values(CapabilityCase{false, false, json{{"email", false}, {"sms", false}}},
                      CapabilityCase{true, false, json{{"email", false}, {"sms", false}}},
                      CapabilityCase{false, true, json{{"email", true}, {"sms", false}}},
                      CapabilityCase{true, true, json{{"email", true}, {"sms", true}}}),
    [](const auto& info) {
        // Gives names such as sms_no_outbox.
        return std::string(info.param.sms ? "sms" : "no_sms") +
               (info.param.devOutbox ? "_outbox" : "_no_outbox");
    });

TEST(Secrets, NeverReachTheLog) {
    // The outbox is off, so no code line is logged.
    TestService service(TestService::Setup{.devOutbox = false});
    const std::string token = service.signUp("secret@example.cn", "hunter-22");
    service.post("/api/auth/login",
                 json{{"email", "secret@example.cn"}, {"password", "hunter-22"}});
    service.get("/api/me", token);
    // Waits until the last request's line is logged, so all three requests are in the log before
    // the checks.
    const std::string log = service.logTextOnceItHas("GET /api/me 200");
    EXPECT_NE(log.find("POST /api/auth/login 200"), std::string::npos);
    // Neither the password nor the bearer token may appear anywhere in the log.
    EXPECT_EQ(log.find("hunter-22"), std::string::npos);
    EXPECT_EQ(log.find(token), std::string::npos);
}

TEST(Heartbeat, TakesAnEmptyBodyAndNeedsAToken) {
    TestService service;
    const std::string token = service.signUp("beat@example.cn");
    // An empty body is accepted with a token; without one the answer is 401.
    EXPECT_EQ(service.post("/api/telemetry/heartbeat", std::string(), token).status, 200);
    EXPECT_EQ(service.post("/api/telemetry/heartbeat", std::string()).status, 401);
}

// A feedback body and the status it must get.
struct FeedbackCase {
    const char* label;
    json body;
    int status;
};

void PrintTo(const FeedbackCase& c, std::ostream* os) { *os << c.label; }

class Feedback : public ::testing::TestWithParam<FeedbackCase> {};

// Every case posts with a valid token, so any 400 comes from the body.
TEST_P(Feedback, ChecksCategoryAndLength) {
    TestService service;
    const std::string token = service.signUp("feedback@example.cn");
    const Reply reply = service.post("/api/feedback", GetParam().body, token);
    EXPECT_EQ(reply.status, GetParam().status) << reply.body.dump();
    if (GetParam().status == 200) {
        EXPECT_EQ(reply.body["ok"], true);
    } else {
        EXPECT_EQ(reply.body["code"], "VALIDATION_ERROR");
    }
}

// Builds a feedback body with fixed client details around the given category and message.
json report(const std::string& category, const std::string& message) {
    return json{{"category", category},
                {"message", message},
                {"appVersion", "0.1.0"},
                {"platform", "Linux x86_64"},
                {"userAgent", "Mozilla/5.0"}};
}

std::string repeated(const std::string& unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += unit;
    return out;
}

// Length is counted in characters after trimming, not in bytes. Five characters pass while four
// inside spaces fail, and 2000 three-byte characters (6000 bytes in UTF-8) pass while 2001 fail.
// bug, data, suggestion and other are accepted, while an unknown or missing category is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, Feedback,
    ::testing::Values(FeedbackCase{"five_chinese_characters", report("bug", "行情不对劲"), 200},
                      FeedbackCase{"four_after_trimming", report("data", "  四个字符  "), 400},
                      FeedbackCase{"two_thousand", report("suggestion", repeated("好", 2000)), 200},
                      FeedbackCase{"two_thousand_and_one", report("other", repeated("好", 2001)),
                                   400},
                      FeedbackCase{"unknown_category", report("praise", "非常好用的软件"), 400},
                      FeedbackCase{"missing_category", json{{"message", "非常好用的软件"}}, 400}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Feedback, NeedsAToken) {
    TestService service;
    // The same valid body without a token is refused with 401.
    EXPECT_EQ(service.post("/api/feedback", report("bug", "行情不对劲")).status, 401);
}

TEST(Downloads, AnswersTheConfiguredReleaseWithoutToken) {
    // Every field is given, so nothing needs a default and the reply must equal this record
    // exactly; no token is sent.
    json release = {{"version", "0.2.0"},
                    {"minimumVersion", "0.1.5"},
                    {"forceUpdate", false},
                    {"releaseNotes", "新版本"},
                    {"windows", {{"url", "https://example.cn/k.exe"}, {"name", "Windows 版"}}},
                    {"mac", {{"url", "/downloads/k.dmg"}, {"name", "macOS 版"}}}};
    TestService service(TestService::Setup{.release = release});
    const Reply reply = service.get("/api/downloads/latest");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, release);
}

}  // namespace
}  // namespace kobrel::service::testing
