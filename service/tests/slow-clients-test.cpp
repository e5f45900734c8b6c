// Clients that connect and then send nothing, or send a request so slowly that it never ends,
// over real sockets: they must not keep the service from anyone else.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "raw-connection.hpp"
#include "test-server.hpp"

namespace kobrel::service::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(SlowClients, HealthAnswersWhileManyIdleAndHalfSentConnectionsAreOpen) {
    // The service's own timeouts: the idle sockets outlast nothing here, they are simply many.
    TestService service;
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 64; ++i) {
        idle.push_back(std::make_unique<RawConnection>(service.port()));
        ASSERT_TRUE(idle.back()->connected());
    }
    for (int i = 0; i < 8; ++i) {
        idle.push_back(std::make_unique<RawConnection>(service.port()));
        ASSERT_TRUE(idle.back()->send("GET /api/health HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    }
    httplib::Client client("127.0.0.1", service.port());
    client.set_read_timeout(15);
    const auto started = std::chrono::steady_clock::now();
    const auto health = client.Get("/api/health");
    ASSERT_TRUE(health) << httplib::to_string(health.error());
    EXPECT_EQ(health->status, 200);
    // Generous: it answers in milliseconds; behind the idle sockets it took tens of seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, seconds(10));
}

class ShortTimeouts : public ::testing::Test {
  protected:
    static ConnectionLimits limits() {
        ConnectionLimits limits;
        limits.idleTimeout = milliseconds(300);
        limits.readTimeout = milliseconds(300);
        limits.requestTimeout = milliseconds(1500);
        return limits;
    }
    TestService service_{TestService::Setup{.connections = limits()}};
};

TEST_F(ShortTimeouts, ConnectionsThatSendNothingAreClosed) {
    RawConnection silent(service_.port());
    RawConnection halfSent(service_.port());
    ASSERT_TRUE(halfSent.send("GET /api/health HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    EXPECT_TRUE(silent.closedWithin(seconds(20)));
    EXPECT_TRUE(halfSent.closedWithin(seconds(20)));
}

TEST_F(ShortTimeouts, AHeadTrickledInUnderTheReadTimeoutStillMeetsTheRequestDeadline) {
    RawConnection trickle(service_.port());
    const std::string head =
        "GET /api/health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + std::string(400, 'a') +
        "\r\n\r\n";
    bool closed = false;
    for (const char byte : head) {
        if (!trickle.send(std::string_view(&byte, 1)) || trickle.closedWithin(milliseconds(100))) {
            closed = true;
            break;
        }
    }
    // Sent whole, the head took over 40 s: the 1.5 s deadline ended it long before.
    EXPECT_TRUE(closed);
}

TEST_F(ShortTimeouts, KeepAliveStillServesRequestsInARow) {
    RawConnection connection(service_.port());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(connection.send(rawRequest("GET", "/api/health", service_.port())));
        const auto reply = connection.readReply(seconds(20));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
    }
}

TEST(OversizedBodies, AClientThatAsksFirstIsToldNotToSend) {
    TestService service;
    RawConnection connection(service.port());
    ASSERT_TRUE(connection.send(rawRequest("POST", "/api/feedback", service.port(),
                                           "Content-Type: application/json\r\n"
                                           "Expect: 100-continue\r\n"
                                           "Content-Length: 300000000\r\n")));
    const auto reply = connection.readReply(seconds(20));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 413);
    EXPECT_EQ(reply->json()["code"], "VALIDATION_ERROR");
}

TEST(OversizedBodies, AContentLengthOverTheLimitIsRefusedBeforeTheBodyIsSent) {
    // A long read timeout: an answer that waited for the body would not come within the bound.
    ConnectionLimits limits;
    limits.readTimeout = seconds(60);
    limits.requestTimeout = seconds(60);
    TestService service(TestService::Setup{.connections = limits});
    RawConnection connection(service.port());
    ASSERT_TRUE(connection.send(rawRequest("POST", "/api/auth/login", service.port(),
                                           "Content-Type: application/json\r\n"
                                           "Content-Length: 300000000\r\n")));
    const auto reply = connection.readReply(seconds(20));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 413);
    EXPECT_EQ(reply->json()["code"], "VALIDATION_ERROR");
    EXPECT_EQ(reply->header("connection"), "close");
    EXPECT_TRUE(connection.closedWithin(seconds(20)));
}

}  // namespace
}  // namespace kobrel::service::testing
