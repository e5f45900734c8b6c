// With the development outbox, codes can be read over HTTP, so a page that reached the service
// through a name of its own (DNS rebinding) must get nothing: only the bound socket's loopback
// names are answered.

#include <gtest/gtest.h>

#include "raw-connection.hpp"
#include "test-server.hpp"

namespace kobrel::service::testing {
namespace {

using std::chrono::seconds;

struct HostCase {
    const char* label;
    std::string hostLines;  // PORT stands for the bound port
    int status;
};

void PrintTo(const HostCase& c, std::ostream* os) { *os << c.label; }

std::string withPort(std::string text, int port) {
    for (std::size_t at = text.find("PORT"); at != std::string::npos; at = text.find("PORT"))
        text.replace(at, 4, std::to_string(port));
    return text;
}

// Sends one GET with the given Host lines and Connection: close. If no answer comes within 20
// seconds it returns a default RawReply, so the status comparison fails instead of the test
// dereferencing an empty optional.
RawReply getWithHost(int port, const std::string& path, const std::string& hostLines) {
    RawConnection connection(port);
    connection.send("GET " + path + " HTTP/1.1\r\n" + hostLines + "Connection: close\r\n\r\n");
    return connection.readReply(seconds(20)).value_or(RawReply{});
}

class HostHeader : public ::testing::TestWithParam<HostCase> {};

// Both paths are asked so the Host rule is shown to guard the whole service, not only the route
// that hands out codes.
TEST_P(HostHeader, OnlyLoopbackNamesOfTheBoundPortAreAnswered) {
    TestService service;  // with the development outbox
    const HostCase& c = GetParam();
    const std::string hostLines = withPort(c.hostLines, service.port());
    for (const char* path : {"/api/dev/outbox?to=someone@example.cn", "/api/health"}) {
        const RawReply reply = getWithHost(service.port(), path, hostLines);
        EXPECT_EQ(reply.status, c.status) << path << ": " << reply.body;
        // Only refused requests are expected to carry the MISDIRECTED_REQUEST code and a text
        // error.
        if (c.status != 200) {
            EXPECT_EQ(reply.json()["code"], "MISDIRECTED_REQUEST") << reply.body;
            EXPECT_TRUE(reply.json()["error"].is_string());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostHeader,
    ::testing::Values(HostCase{"loopback_address", "Host: 127.0.0.1:PORT\r\n", 200},
                      HostCase{"localhost", "Host: localhost:PORT\r\n", 200},
                      HostCase{"localhost_in_capitals", "Host: LocalHost:PORT\r\n", 200},
                      HostCase{"foreign_name", "Host: rebind.example:PORT\r\n", 421},
                      HostCase{"foreign_name_without_port", "Host: rebind.example\r\n", 421},
                      HostCase{"loopback_without_port", "Host: 127.0.0.1\r\n", 421},
                      HostCase{"another_port", "Host: 127.0.0.1:1PORT\r\n", 421},
                      HostCase{"ipv6_loopback_not_bound", "Host: [::1]:PORT\r\n", 421},
                      HostCase{"localhost_with_trailing_dot", "Host: localhost.:PORT\r\n", 421},
                      HostCase{"missing", "", 421},
                      HostCase{"twice", "Host: 127.0.0.1:PORT\r\nHost: rebind.example\r\n", 421}),
    [](const auto& info) { return std::string(info.param.label); });

// With the outbox off, a name and port unrelated to the socket still get 200 on the health path.
TEST(HostHeaderWithoutOutbox, IsNotChecked) {
    TestService service(TestService::Setup{.devOutbox = false});
    EXPECT_EQ(getWithHost(service.port(), "/api/health", "Host: kobrel.lan:8650\r\n").status, 200);
}

// Despite the field's note, head holds the request line and its header lines. The test appends
// Connection: close and the blank line.
struct UncheckedHostCase {
    const char* label;
    std::string head;  // after the request line; PORT stands for the bound port
    int status;
};

void PrintTo(const UncheckedHostCase& c, std::ostream* os) { *os << c.label; }

class HostHeaderWithoutOutboxStillOne : public ::testing::TestWithParam<UncheckedHostCase> {};

// Any name will do, but a request that names no host, or two, is malformed.
TEST_P(HostHeaderWithoutOutboxStillOne, IsNamedByEveryRequest) {
    TestService service(TestService::Setup{.devOutbox = false});
    const UncheckedHostCase& c = GetParam();
    RawConnection connection(service.port());
    ASSERT_TRUE(connection.send(withPort(c.head, service.port()) + "Connection: close\r\n\r\n"));
    const auto reply = connection.readReply(seconds(20));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status) << reply->body;
    // A refusal must still explain itself in a text error field.
    if (c.status != 200) {
        EXPECT_TRUE(reply->json()["error"].is_string()) << reply->body;
    }
}

// Under HTTP/1.1, no Host line and a repeated Host line are both refused with 400. This holds even
// when the repeat has the same value under a lower-case header name. HTTP/1.0 may omit Host, but
// two Host lines are still 400.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostHeaderWithoutOutboxStillOne,
    ::testing::Values(
        UncheckedHostCase{"missing", "GET /api/health HTTP/1.1\r\n", 400},
        UncheckedHostCase{"twice",
                          "GET /api/health HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n"
                          "Host: rebind.example\r\n",
                          400},
        UncheckedHostCase{"twice_the_same",
                          "GET /api/health HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n"
                          "host: 127.0.0.1:PORT\r\n",
                          400},
        UncheckedHostCase{"missing_from_an_old_client", "GET /api/health HTTP/1.0\r\n", 200},
        UncheckedHostCase{"twice_from_an_old_client",
                          "GET /api/health HTTP/1.0\r\nHost: a.example\r\nHost: b.example\r\n",
                          400}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kobrel::service::testing
