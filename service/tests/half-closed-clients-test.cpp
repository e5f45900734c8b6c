// Clients that end their sending side (shutdown(SHUT_WR)) once their requests are out, over real
// sockets: end of stream says no more requests will come, not that no answer is wanted, so every
// request read whole before it is answered, and only then is the connection closed.

#include <gtest/gtest.h>

#include <vector>

#include "raw-connection.hpp"
#include "test-server.hpp"

namespace kobrel::service::testing {
namespace {

using std::chrono::seconds;

std::string dayBarsPath() {
    return "/api/market/bars?code=" + sharedSyntheticMarket()->instruments().front().code +
           "&period=day";
}

struct HalfCloseCase {
    const char* label;
    // The requests sent (with a signed-in token) before the sending side ends.
    std::vector<std::string> paths;
    // A request cut off in its head follows them: it cannot be answered.
    bool thenHalfARequest = false;
};

void PrintTo(const HalfCloseCase& c, std::ostream* os) { *os << c.label; }

class HalfClosedClients : public ::testing::TestWithParam<HalfCloseCase> {};

TEST_P(HalfClosedClients, AreAnsweredWhatTheySentWholeAndThenClosed) {
    // Patient limits: a connection left open after its answers shows as one, not as a timeout.
    TestService service(TestService::Setup{.connections = patientLimits()});
    const std::string token = service.signUp("half-closed@example.cn");
    std::string requests;
    for (const std::string& path : GetParam().paths) {
        requests +=
            rawRequest("GET", path, service.port(), "Authorization: Bearer " + token + "\r\n");
    }
    if (GetParam().thenHalfARequest) requests += "GET /api/health HTTP/1.1\r\nHost: 127.0.0.1";
    RawConnection connection(service.port());
    ASSERT_TRUE(connection.send(requests));
    ASSERT_TRUE(connection.finishSending());
    for (const std::string& path : GetParam().paths) {
        const auto reply = connection.readReply(seconds(60));
        ASSERT_TRUE(reply) << "no answer to " << path;
        EXPECT_EQ(reply->status, 200) << path << ": " << reply->body.substr(0, 200);
        const nlohmann::json body = reply->json();
        EXPECT_TRUE(body.contains(path == "/api/health" ? "status" : "bars")) << path;
    }
    EXPECT_TRUE(connection.closedWithin(seconds(20)));
    EXPECT_FALSE(connection.readReply(seconds(1))) << "an answer to a request never sent whole";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HalfClosedClients,
    ::testing::Values(HalfCloseCase{"health", {"/api/health"}},
                      HalfCloseCase{"day_bars", {dayBarsPath()}},
                      HalfCloseCase{"minute_bars_of_megabytes", {minuteHistoryPath()}},
                      HalfCloseCase{"pipelined", {"/api/health", dayBarsPath(), "/api/health"}},
                      HalfCloseCase{
                          "whole_requests_before_half_a_one", {dayBarsPath(), "/api/health"}, true},
                      HalfCloseCase{"nothing_whole", {}, true}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kobrel::service::testing
