// Hundreds of slow, idle or barely reading connections over real sockets: a well-behaved client
// beside them is still answered, and answers the slow readers leave untaken are bounded.

#include <gtest/gtest.h>

#include "crowd-sockets.hpp"
#include "raw-connection.hpp"
#include "test-server.hpp"

namespace kobrel::service::testing {
namespace {

using std::chrono::seconds;

struct CrowdCase {
    const char* label;
    CrowdKind kind;
    std::size_t count;
};

void PrintTo(const CrowdCase& c, std::ostream* os) { *os << c.label; }

class Crowds : public ::testing::TestWithParam<CrowdCase> {};

TEST_P(Crowds, LeaveAWellBehavedClientAnswered) {
    TestService service(TestService::Setup{.connections = patientLimits()});
    const CrowdCase& c = GetParam();
    std::string request;
    if (c.kind == CrowdKind::SlowReader) {
        const std::string token = service.signUp("reader@example.cn");
        request = rawRequest("GET", minuteHistoryPath(), service.port(),
                             "Authorization: Bearer " + token + "\r\n");
    }
    Crowd crowd(c.kind, c.count, service.port(), request);
    ASSERT_EQ(crowd.connected(), c.count);

    httplib::Client client("127.0.0.1", service.port());
    client.set_connection_timeout(20);
    client.set_read_timeout(20);
    for (int round = 0; round < 3; ++round) {
        crowd.trickle();
        const auto health = client.Get("/api/health");
        ASSERT_TRUE(health) << "round " << round << ": " << httplib::to_string(health.error());
        EXPECT_EQ(health->status, 200);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Crowds,
                         ::testing::Values(CrowdCase{"idle", CrowdKind::Idle, 400},
                                           CrowdCase{"half_sent_heads", CrowdKind::HalfSentHead,
                                                     400},
                                           CrowdCase{"slow_bodies", CrowdKind::SlowBody, 400},
                                           CrowdCase{"slow_readers", CrowdKind::SlowReader, 300}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(HeldAnswers, PastTheirBoundALargeAnswerIsPutOffWithRetryAfter) {
    ConnectionLimits limits = patientLimits();
    limits.maxHeldAnswerBytes = 12 * 1024 * 1024;
    TestService service(TestService::Setup{.connections = limits});
    const std::string token = service.signUp("held@example.cn");
    const std::string request =
        rawRequest("GET", minuteHistoryPath(), service.port(),
                   "Authorization: Bearer " + token + "\r\nOrigin: http://127.0.0.1:5173\r\n");
    auto reader = std::make_unique<Crowd>(CrowdKind::SlowReader, 1, service.port(), request);
    // Once its answer has begun to reach the reader that barely reads, the service holds it
    // whole; asking earlier could have the reader's own answer put off instead.
    ASSERT_TRUE(reader->answersBegin("HTTP/1.1 200", seconds(60)));

    // Another answer as large would go past the bound.
    RawConnection second(service.port());
    ASSERT_TRUE(second.send(request));
    const auto putOff = second.readReply(seconds(30));
    ASSERT_TRUE(putOff);
    ASSERT_EQ(putOff->status, 503);
    EXPECT_EQ(putOff->header("retry-after"), "1");
    EXPECT_EQ(putOff->json()["code"], "SERVICE_BUSY");
    EXPECT_EQ(putOff->header("access-control-allow-origin"), "http://127.0.0.1:5173");

    // Small answers are never put off.
    EXPECT_EQ(service.get("/api/me", token).status, 200);

    // Once the reader is gone, its answer is no longer held.
    reader.reset();
    bool served = false;
    for (int attempt = 0; attempt < 200 && !served; ++attempt) {
        RawConnection connection(service.port());
        ASSERT_TRUE(connection.send(request));
        const auto reply = connection.readReply(seconds(30));
        ASSERT_TRUE(reply);
        served = reply->status == 200;
    }
    EXPECT_TRUE(served);
}

// The router matches the path once its escapes are decoded: a bar series asked for with escapes
// in its path is one all the same, bound by the limits of bar series and kept off the threads
// of ordinary requests.
class BarSeriesPaths : public ::testing::TestWithParam<const char*> {};

TEST_P(BarSeriesPaths, WithOrWithoutEscapesArePutOffPastTheirBound) {
    ConnectionLimits limits = patientLimits();
    limits.maxQueuedBulkRequests = 0;  // every bar series is put off
    TestService service(TestService::Setup{.connections = limits});
    const std::string token = service.signUp("escaped@example.cn");
    RawConnection connection(service.port());
    ASSERT_TRUE(connection.send(rawRequest(
        "GET",
        std::string(GetParam()) + "?code=" + sharedSyntheticMarket()->instruments().front().code +
            "&period=day",
        service.port(), "Authorization: Bearer " + token + "\r\n")));
    const auto reply = connection.readReply(seconds(30));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 503);
    EXPECT_EQ(reply->json()["code"], "SERVICE_BUSY");
}

INSTANTIATE_TEST_SUITE_P(Paths, BarSeriesPaths,
                         ::testing::Values("/api/market/bars", "/api/market/b%61rs",
                                           "/%61pi/market/bars", "/api/market%2Fbars"));

}  // namespace
}  // namespace kobrel::service::testing
