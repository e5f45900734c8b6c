// Request bodies over real sockets, however they are framed: the limit holds for chunked bodies
// as for counted ones, and nothing is held whole before it is refused.

#include <gtest/gtest.h>

#include <cstdio>

#include "raw-connection.hpp"
#include "test-server.hpp"

namespace kobrel::service::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Upper bound on one flood: 8 MiB, far over the 256 KiB body limit, so a server that never cut the
// body off still ends the loop.
constexpr std::size_t kFloodBytes = 8 * 1024 * 1024;

// Frames data as one chunk of the chunked coding: size in hexadecimal, CRLF, the data, CRLF; for
// 16384 bytes the size line is "4000\r\n".
std::string chunk(const std::string& data) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

// Sends chunks of a body that never ends (its last chunk never comes) until the server answers,
// gives up on the connection or 8 MiB went out; answers how many body bytes went out. A server
// that waited for the whole body would never answer.
std::size_t floodUntilAnswered(RawConnection& connection) {
    // Each piece carries 16 KiB of data, and the count adds only those 16384 bytes per send, not
    // the size line and CRLFs around them.
    const std::string piece = chunk(std::string(16 * 1024, 'x'));
    std::size_t sent = 0;
    // A zero wait only checks whether an answer byte or a close is already there, so the flood
    // stops at the first sign the server has decided; at most 512 pieces go out.
    while (sent < kFloodBytes && !connection.answerWithin(milliseconds(0))) {
        // A failed send means the server closed or reset the connection, which also ends the
        // flood.
        if (!connection.send(piece)) break;
        sent += 16 * 1024;
    }
    return sent;
}

// One endpoint under flood: withToken makes the test sign up first and send the bearer token, and
// status is the answer expected.
struct FloodCase {
    const char* label;
    const char* method;
    const char* path;
    bool withToken;
    int status;
};

// Lets gtest print a case by its label instead of its raw bytes.
void PrintTo(const FloodCase& c, std::ostream* os) { *os << c.label; }

class ChunkedFlood : public ::testing::TestWithParam<FloodCase> {};

TEST_P(ChunkedFlood, IsCutOffAtTheLimitAndEndsTheConnection) {
    TestService service;
    const FloodCase& c = GetParam();
    const std::string token = c.withToken ? service.signUp("flood@example.cn") : "";
    RawConnection connection(service.port());
    std::string headers = "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n";
    if (!token.empty()) headers += "Authorization: Bearer " + token + "\r\n";
    // The head says chunked and carries no Content-Length, so the body's size is only known as
    // chunks arrive, and here it never ends.
    ASSERT_TRUE(connection.send(rawRequest(c.method, c.path, service.port(), headers)));

    const std::size_t sent = floodUntilAnswered(connection);
    // The answer may already sit in the connection's buffer from the checks made during the flood;
    // 20 s bounds a slow server.
    const auto reply = connection.readReply(seconds(20));
    ASSERT_TRUE(reply) << "no answer after " << sent << " body bytes";
    EXPECT_EQ(reply->status, c.status) << reply->body;
    // Only refusals are expected to carry a code field in their JSON body.
    if (c.status != 200) {
        EXPECT_TRUE(reply->json().contains("code")) << reply->body;
    }
    // The body was never ended, so the connection cannot carry a next request; the server is
    // expected to close it even after a 200.
    EXPECT_TRUE(connection.closedWithin(seconds(20)));
    // And the service goes on.
    EXPECT_EQ(service.get("/api/health").status, 200);
}

// Routes that read a body are cut off with 413; an unknown path or a method without a route is
// answered 404, and GET on health answers 200 with its body left unread.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkedFlood,
    ::testing::Values(FloodCase{"login", "POST", "/api/auth/login", false, 413},
                      FloodCase{"signup", "POST", "/api/auth/signup", false, 413},
                      FloodCase{"heartbeat", "POST", "/api/telemetry/heartbeat", true, 413},
                      FloodCase{"unknown_post_path", "POST", "/api/nothing-here", false, 404},
                      FloodCase{"put_has_no_route", "PUT", "/api/me", true, 404},
                      FloodCase{"get_ignores_the_body", "GET", "/api/health", false, 200}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ChunkedBodies, WithinTheLimitAreReadAsUsual) {
    TestService service;
    const std::string token = service.signUp("chunks@example.cn", "right-pass");
    RawConnection connection(service.port());
    const std::string login = R"({"email":"chunks@example.cn","password":"right-pass"})";
    // The login body is split after its tenth character across two chunks, then the zero-size
    // chunk and blank line end it, so the server must join chunks to read the JSON.
    ASSERT_TRUE(connection.send(
        rawRequest("POST", "/api/auth/login", service.port(),
                   "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n") +
        chunk(login.substr(0, 10)) + chunk(login.substr(10)) + "0\r\n\r\n"));
    const auto signedIn = connection.readReply(seconds(20));
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(signedIn->status, 200) << signedIn->body;

    // Just under the limit, on the same connection.
    const std::string padded = R"({"pad":")" + std::string(256 * 1024 - 12, ' ') + R"("})";
    // The 10 characters around 256*1024-12 spaces give 262142 bytes, two under 256 KiB.
    ASSERT_LE(padded.size(), 256u * 1024);
    std::string body;
    // 60000-byte pieces split the body into five chunks, the last one 22142 bytes long.
    for (std::size_t at = 0; at < padded.size(); at += 60'000)
        body += chunk(padded.substr(at, 60'000));
    // Sent on the connection the login used, so this head is found only if the first chunked body
    // was consumed up to its terminating chunk.
    ASSERT_TRUE(connection.send(
        rawRequest("POST", "/api/telemetry/heartbeat", service.port(),
                   "Transfer-Encoding: chunked\r\nAuthorization: Bearer " + token + "\r\n") +
        body + "0\r\n\r\n"));
    const auto beat = connection.readReply(seconds(20));
    ASSERT_TRUE(beat);
    EXPECT_EQ(beat->status, 200) << beat->body;
}

// A head whose body framing is contradictory, unreadable or unsupported, and the status expected
// for it.
struct FramingCase {
    const char* label;
    const char* headers;
    int status;
};

void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.label; }

class BodyFraming : public ::testing::TestWithParam<FramingCase> {};

TEST_P(BodyFraming, ThatCannotBeReadSafelyIsRefusedUnread) {
    TestService service;
    RawConnection connection(service.port());
    // Only the head goes out and no body follows, so an answer shows the request was refused
    // before any body was read.
    ASSERT_TRUE(
        connection.send(rawRequest("POST", "/api/auth/login", service.port(), GetParam().headers)));
    const auto reply = connection.readReply(seconds(20));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, GetParam().status) << reply->body;
    // The 400 and 415 cases alike carry the VALIDATION_ERROR code.
    EXPECT_EQ(reply->json()["code"], "VALIDATION_ERROR");
    // After such a framing the server cannot tell where a next request would start, so it is
    // expected to close.
    EXPECT_TRUE(connection.closedWithin(seconds(20)));
}

// 400 where the body's length is ambiguous or unknown, 415 for a content coding or media type
// refused even when the length is clear.
INSTANTIATE_TEST_SUITE_P(
    Cases, BodyFraming,
    ::testing::Values(
        FramingCase{"length_and_chunks", "Content-Length: 10\r\nTransfer-Encoding: chunked\r\n",
                    400},
        FramingCase{"unknown_transfer_coding", "Transfer-Encoding: gzip, chunked\r\n", 400},
        FramingCase{"length_not_a_number", "Content-Length: 12abc\r\n", 400},
        FramingCase{"two_lengths", "Content-Length: 5\r\nContent-Length: 7\r\n", 400},
        FramingCase{"compressed", "Content-Encoding: gzip\r\nContent-Length: 10\r\n", 415},
        FramingCase{"multipart",
                    "Content-Type: multipart/form-data; boundary=x\r\n"
                    "Transfer-Encoding: chunked\r\n",
                    415}),
    [](const auto& info) { return std::string(info.param.label); });

// head is a request head without its closing blank line, which the test appends.
struct UnreadBodyCase {
    const char* label;
    std::string head;  // PORT stands for the bound port
    int status;
};

void PrintTo(const UnreadBodyCase& c, std::ostream* os) { *os << c.label; }

class UnreadBodyRefusedFirst : public ::testing::TestWithParam<UnreadBodyCase> {};

// A request turned away before its body is looked at still leaves that body unsent: the answer
// must say the connection ends, as it then does, or the client sends its next request into it.
TEST_P(UnreadBodyRefusedFirst, SaysTheConnectionCloses) {
    TestService service;
    const UnreadBodyCase& c = GetParam();
    std::string head = c.head;
    // Each head contains PORT once; without it find would give npos and replace would throw
    // std::out_of_range.
    head.replace(head.find("PORT"), 4, std::to_string(service.port()));
    RawConnection connection(service.port());
    ASSERT_TRUE(connection.send(head + "\r\n"));
    const auto reply = connection.readReply(seconds(20));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status) << reply->body;
    // Header names are stored lower case, hence the lower-case lookup.
    EXPECT_EQ(reply->header("connection"), "close");
    EXPECT_TRUE(connection.closedWithin(seconds(20)));
}

// Each case is refused on its Origin or Host before its body framing or size matters: 403 for a
// foreign Origin, 421 for a foreign Host, even when the body is also too large or oddly coded.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadBodyRefusedFirst,
    ::testing::Values(
        UnreadBodyCase{"foreign_origin_compressed",
                       "POST /api/auth/login HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n"
                       "Origin: http://elsewhere.example\r\nContent-Encoding: gzip\r\n"
                       "Content-Length: 10\r\n",
                       403},
        UnreadBodyCase{"foreign_host_over_the_limit",
                       "POST /api/auth/login HTTP/1.1\r\nHost: rebind.example:PORT\r\n"
                       "Content-Length: 300000\r\n",
                       421},
        UnreadBodyCase{"foreign_host_unknown_coding",
                       "POST /api/feedback HTTP/1.1\r\nHost: rebind.example:PORT\r\n"
                       "Transfer-Encoding: gzip\r\n",
                       421}),
    [](const auto& info) { return std::string(info.param.label); });

struct EmptyFramingCase {
    const char* label;
    const char* headers;
};

void PrintTo(const EmptyFramingCase& c, std::ostream* os) { *os << c.label; }

class EmptyFraming : public ::testing::TestWithParam<EmptyFramingCase> {};

// The heartbeat takes an empty body: a request whose length or coding says nothing must still
// not pass for one that sent none.
TEST_P(EmptyFraming, IsRefusedRatherThanTakenForNoBody) {
    TestService service;
    const std::string token = service.signUp("framing@example.cn");
    RawConnection connection(service.port());
    // The two bytes {} follow the head whatever its framing says, so a server that took the head
    // as bodyless would read them as the start of a next request.
    ASSERT_TRUE(
        connection.send(rawRequest("POST", "/api/telemetry/heartbeat", service.port(),
                                   "Authorization: Bearer " + token + "\r\n" + GetParam().headers) +
                        "{}"));
    const auto reply = connection.readReply(seconds(20));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400) << reply->body;
    EXPECT_TRUE(reply->json().contains("error")) << reply->body;
    EXPECT_TRUE(connection.closedWithin(seconds(20)));
}

// Empty or blank values, and an empty coding even beside a valid length, are each expected to be
// refused rather than read as zero or as no coding.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyFraming,
    ::testing::Values(EmptyFramingCase{"empty_length", "Content-Length:\r\n"},
                      EmptyFramingCase{"blank_length", "Content-Length:   \r\n"},
                      EmptyFramingCase{"empty_coding", "Transfer-Encoding: \r\n"},
                      EmptyFramingCase{"empty_coding_beside_a_length",
                                       "Transfer-Encoding:\r\nContent-Length: 2\r\n"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kobrel::service::testing
