// What outlives a restart of the service: codes already sent and the key that checks them.

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "test-server.hpp"

namespace kobrel::service::testing {
namespace {

using nlohmann::json;

std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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
    const std::string code = service.latestCode("restart@example.cn");
    ASSERT_EQ(code.size(), 6u);

    service.restart();
    service.advanceClock(30'000);
    // The resend limit carried over, and so does the code it protects.
    EXPECT_EQ(
        service.post("/api/auth/password-reset/send", json{{"email", "restart@example.cn"}}).status,
        429);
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
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string key = fileBytes(keyFile);
    EXPECT_EQ(key.size(), 32u);

    // A copy made readable by others is made private again and keeps its key.
    std::filesystem::permissions(keyFile, std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    service.restart();
    EXPECT_EQ(fileBytes(keyFile), key);
    ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A damaged one is replaced.
    std::ofstream(keyFile, std::ios::binary | std::ios::trunc) << "short";
    service.restart();
    EXPECT_EQ(fileBytes(keyFile).size(), 32u);
    EXPECT_NE(fileBytes(keyFile), key);

    const std::string log = service.logText();
    EXPECT_EQ(log.find(hex(key)), std::string::npos);
    EXPECT_EQ(log.find(key), std::string::npos);
}

}  // namespace
}  // namespace kobrel::service::testing
