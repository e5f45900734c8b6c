// Password guessing is throttled per account and per client address, alike for known and unknown
// addresses, and the owner of an attacked account waits at most a minute.

#include "auth/login-throttle.hpp"

#include <gtest/gtest.h>

#include <atomic>

#include "raw-connection.hpp"
#include "test-server.hpp"

namespace kobrel::service {
namespace {

// The throttle reads time in milliseconds from a clock the test moves by hand.
class Throttle : public ::testing::Test {
  protected:
    std::atomic<std::int64_t> now_{1'000'000};
    // now_ is declared before throttle_, so the clock is initialised before the throttle can read
    // it.
    LoginThrottle throttle_{[this] { return now_.load(); }};

    // Fails attempts for `account` until one is refused; answers how many were admitted.
    int admittedUntilRefused(const std::string& account, const std::string& client) {
        // succeeded is never called, so each admission stands as a failed attempt. A throttle that
        // never refused would keep this loop running.
        int admitted = 0;
        while (throttle_.admit(account, client).admitted) ++admitted;
        return admitted;
    }
};

// Five attempts are free. After that the wait runs 1, 2, 4, 8, 16, 32 seconds, then 64 is capped
// to 60 for the remaining rounds. One millisecond before a wait ends the account is still refused,
// and at its end it is admitted. That admission counts as another failure, so the next refusal
// doubles.
TEST_F(Throttle, WaitsDoubleAfterTheFreeFailuresUpToAMinute) {
    EXPECT_EQ(admittedUntilRefused("a@example.cn", "10.0.0.1"), 5);
    std::int64_t expected = 1;
    for (int round = 0; round < 10; ++round) {
        const LoginThrottle::Admission refused = throttle_.admit("a@example.cn", "10.0.0.1");
        ASSERT_FALSE(refused.admitted);
        EXPECT_EQ(refused.retryAfterSeconds, expected) << "round " << round;
        now_ += refused.retryAfterSeconds * 1000 - 1;
        EXPECT_FALSE(throttle_.admit("a@example.cn", "10.0.0.1").admitted);
        now_ += 1;
        EXPECT_TRUE(throttle_.admit("a@example.cn", "10.0.0.1").admitted);
        expected = std::min<std::int64_t>(expected * 2, 60);
    }
}

// A success after the one-second wait restores all five free attempts. So does a quiet stretch of
// kForgetMillis with no success at all.
TEST_F(Throttle, SuccessAndQuietTimeForgive) {
    EXPECT_EQ(admittedUntilRefused("owner@example.cn", "10.0.0.1"), 5);
    now_ += 1000;
    ASSERT_TRUE(throttle_.admit("owner@example.cn", "10.0.0.1").admitted);
    throttle_.succeeded("owner@example.cn", "10.0.0.1");
    EXPECT_EQ(admittedUntilRefused("owner@example.cn", "10.0.0.1"), 5);

    now_ += LoginThrottle::kForgetMillis;
    EXPECT_EQ(admittedUntilRefused("owner@example.cn", "10.0.0.1"), 5);
}

// One client may try 20 different accounts, each with no failures of its own. The 21st is refused
// for one second, while a second client asking for that same fresh account is admitted.
TEST_F(Throttle, OneClientSprayingAccountsIsHeldBackAndOthersAreNot) {
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(
            throttle_.admit("user" + std::to_string(i) + "@example.cn", "10.0.0.9").admitted);
    const LoginThrottle::Admission refused = throttle_.admit("fresh@example.cn", "10.0.0.9");
    EXPECT_FALSE(refused.admitted);
    EXPECT_EQ(refused.retryAfterSeconds, 1);
    EXPECT_TRUE(throttle_.admit("fresh@example.cn", "10.0.0.10").admitted);
}

}  // namespace
}  // namespace kobrel::service

namespace kobrel::service::testing {
namespace {

using nlohmann::json;

json credentials(const std::string& email, const std::string& password) {
    return json{{"email", email}, {"password", password}};
}

// Seven wrong attempts are made against a known address and against an unknown one. Status, body
// and Retry-After must match byte for byte, so the answers do not reveal which addresses exist.
// The fifth answer is still 401 and the sixth is 429.
TEST(LoginThrottling, WrongPasswordsAndUnknownAddressesAreHeldBackAlike) {
    TestService service;
    service.signUp("known@example.cn", "right-pass");
    std::vector<std::vector<std::string>> seen;
    for (const char* email : {"known@example.cn", "nobody@example.cn"}) {
        std::vector<std::string> answers;
        for (int i = 0; i < 7; ++i) {
            const Reply reply = service.post("/api/auth/login", credentials(email, "wrong-pass"));
            answers.push_back(std::to_string(reply.status) + " " + reply.body.dump() + " " +
                              reply.header("Retry-After"));
        }
        seen.push_back(answers);
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0][4].substr(0, 3), "401");
    EXPECT_EQ(seen[0][5].substr(0, 3), "429");
}

// After five wrong guesses even the right password gets 429 with Retry-After 1 and no token. Once
// the clock moves one second it signs in, and the next wrong guess is an ordinary 401 again.
TEST(LoginThrottling, RefusesEvenTheRightPasswordUntilTheWaitIsOver) {
    TestService service;
    service.signUp("owner@example.cn", "right-pass");
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(service.post("/api/auth/login", credentials("owner@example.cn", "guess")).status,
                  401);
    }
    const Reply held =
        service.post("/api/auth/login", credentials("owner@example.cn", "right-pass"));
    EXPECT_EQ(held.status, 429);
    EXPECT_EQ(held.body["code"], "RATE_LIMITED");
    EXPECT_EQ(held.header("Retry-After"), "1");
    EXPECT_FALSE(held.body.contains("token"));

    service.advanceClock(1000);
    EXPECT_EQ(service.post("/api/auth/login", credentials("owner@example.cn", "right-pass")).status,
              200);
    // Signed in: the account starts afresh.
    EXPECT_EQ(service.post("/api/auth/login", credentials("owner@example.cn", "guess")).status,
              401);
}

TEST(LoginThrottling, CountsPerClientAddress) {
    TestService service;
    service.signUp("elsewhere@example.cn", "right-pass");
    // Binds a fresh connection to the given source address and closes it after the one reply. A
    // reply that never comes becomes a default RawReply.
    auto loginFrom = [&](const std::string& source, const std::string& email) {
        RawConnection connection(service.port(), source);
        EXPECT_TRUE(connection.connected());
        connection.send(rawRequest("POST", "/api/auth/login", service.port(),
                                   "Connection: close\r\n",
                                   credentials(email, "wrong-pass").dump()));
        return connection.readReply(std::chrono::seconds(20)).value_or(RawReply{});
    };
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(loginFrom("127.0.0.2", "spray" + std::to_string(i) + "@example.cn").status, 401);
    const RawReply held = loginFrom("127.0.0.2", "spray-last@example.cn");
    EXPECT_EQ(held.status, 429);
    EXPECT_EQ(held.header("retry-after"), "1");
    EXPECT_EQ(held.json()["code"], "RATE_LIMITED");
    // Another address is not held back by that one.
    EXPECT_EQ(
        service.post("/api/auth/login", credentials("elsewhere@example.cn", "right-pass")).status,
        200);
}

}  // namespace
}  // namespace kobrel::service::testing
