// What outlives a restart of the service (codes already sent and the key that checks them) and
// what must not pile up across runs (lapsed sessions).

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "store/sqlite-database.hpp"
#include "test-server.hpp"

namespace kobrel::service::testing {
namespace {

using nlohmann::json;

// Reads the whole file in binary mode, so any byte value the key holds comes back unchanged.
std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The buffer has room for the terminating NUL that sodium_bin2hex writes, which pop_back then
// drops; 32 key bytes give 64 hex characters.
std::string hex(const std::string& bytes) {
    std::string out(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                   bytes.size());
    out.pop_back();
    return out;
}

TEST(Restart, ACodeSentBeforeARestartStillWorksAfterIt) {
    TestService service;
    service.signUp("restart@example.cn", "old-password");
    ASSERT_EQ(
        service.post("/api/auth/password-reset/send", json{{"email", "restart@example.cn"}}).status,
        200);
    // The code just mailed, taken from the test outbox, six characters long.
    const std::string code = service.latestCode("restart@example.cn");
    ASSERT_EQ(code.size(), 6u);

    service.restart();
    // Moves the service clock 30 s ahead, which the following 429 shows is still within the resend
    // limit.
    service.advanceClock(30'000);
    // The resend limit carried over, and so does the code it protects.
    EXPECT_EQ(
        service.post("/api/auth/password-reset/send", json{{"email", "restart@example.cn"}}).status,
        429);
    // The code sent before the restart still verifies, so the key that checks it was kept across
    // the restart.
    const Reply reset = service.post(
        "/api/auth/password-reset/verify",
        json{{"email", "restart@example.cn"}, {"code", code}, {"password", "new-password"}});
    EXPECT_EQ(reset.status, 200) << reset.body.dump();
}

TEST(Restart, TheCodeKeyIsPrivateStableAndNeverLogged) {
    TestService service;
    const std::filesystem::path keyFile = service.dataDir() / "code-key";
    ASSERT_TRUE(std::filesystem::is_regular_file(keyFile));
    struct stat info {};
    ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
    // Only the permission bits are compared: 0600 is read and write for the owner and nothing for
    // group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string key = fileBytes(keyFile);
    EXPECT_EQ(key.size(), 32u);

    // A copy made readable by others is made private again and keeps its key.
    std::filesystem::permissions(keyFile, std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    // This restart finds others_read set on the key and is expected to narrow the mode again
    // without changing the 32 bytes.
    service.restart();
    EXPECT_EQ(fileBytes(keyFile), key);
    ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A damaged one is replaced.
    std::ofstream(keyFile, std::ios::binary | std::ios::trunc) << "short";
    service.restart();
    EXPECT_EQ(fileBytes(keyFile).size(), 32u);
    // The five bytes written are no valid key, so the restart writes a fresh 32-byte one, which
    // differs from the old.
    EXPECT_NE(fileBytes(keyFile), key);

    const std::string log = service.logText();
    // The key may appear in the log neither as hex text nor as raw bytes.
    EXPECT_EQ(log.find(hex(key)), std::string::npos);
    EXPECT_EQ(log.find(key), std::string::npos);
}

// One day in milliseconds, the unit advanceClock takes.
constexpr std::int64_t kDay = 24LL * 3600 * 1000;

std::int64_t sessionsIn(const TestService& service) {
    // Opens the service's own database file directly and counts rows, without going through the
    // HTTP interface.
    SqliteDatabase database(service.dataDir() / "kobrel-service.sqlite3");
    return database.query("SELECT count(*) FROM sessions").front().integer(0);
}

TEST(ExpiredSessions, AreRemovedAtStart) {
    TestService service;
    service.signUp("old@example.cn");
    service.signUp("older@example.cn");
    ASSERT_EQ(sessionsIn(service), 2);
    // 31 days on, both sessions are expected to have lapsed, so the restart leaves none.
    service.advanceClock(31 * kDay);
    service.restart();
    EXPECT_EQ(sessionsIn(service), 0);
}

TEST(ExpiredSessions, AreRemovedWhileServingAndLiveOnesStay) {
    // A 20 ms sweep interval lets the running service remove lapsed sessions within the test's
    // wait, with no restart.
    TestService service(TestService::Setup{.sweepInterval = std::chrono::milliseconds(20)});
    service.signUp("lapsing@example.cn");
    service.advanceClock(20 * kDay);
    const std::string live = service.signUp("live@example.cn");
    // Now the first session is 31 days old and the second 11 days old, so only the first is
    // expected to go.
    service.advanceClock(11 * kDay);

    // The sweep runs on its own schedule, so the count is polled every 10 ms for up to 20 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sessionsIn(service) != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(sessionsIn(service), 1);
    EXPECT_EQ(service.get("/api/me", live).status, 200);
    EXPECT_NE(service.logTextOnceItHas("removed 1 expired sessions").find("removed 1 expired"),
              std::string::npos);
}

}  // namespace
}  // namespace kobrel::service::testing
