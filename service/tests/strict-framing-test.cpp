// Requests that could be read more than one way, over real sockets: each is refused at once with
// 400 and ends its connection, and nothing after it is taken for a request of its own.

#include <gtest/gtest.h>

#include "raw-connection.hpp"
#include "test-server.hpp"

namespace kobrel::service::testing {
namespace {

using std::chrono::seconds;

// One malformed request for AmbiguousRequests: label names the test instance and is all PrintTo
// shows, and rest is appended right after the Host line.
struct FramingCase {
    const char* label;
    // What follows the request line and Host; "{smuggled}" becomes a whole second request.
    std::string rest;
};

// Lets gtest print a failing parameter as its label rather than as raw bytes.
void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.label; }

// A complete GET with no body; placed after a malformed body, it would draw a second answer if the
// service read on past the error.
const std::string kSmuggled = "GET /api/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

class AmbiguousRequests : public ::testing::TestWithParam<FramingCase> {};

// The head and rest go out in one send; the case passes only if exactly one 400 with an error
// field comes back and the socket is then closed.
TEST_P(AmbiguousRequests, AreRefusedAtOnceWithOneAnswer) {
    TestService service(TestService::Setup{.connections = patientLimits()});
    RawConnection connection(service.port());
    ASSERT_TRUE(connection.send("POST /api/auth/login HTTP/1.1\r\nHost: 127.0.0.1:" +
                                std::to_string(service.port()) + "\r\n" + GetParam().rest));
    const auto reply = connection.readReply(seconds(20));
    ASSERT_TRUE(reply) << "no answer";
    EXPECT_EQ(reply->status, 400) << reply->body;
    EXPECT_TRUE(reply->json().contains("error")) << reply->body;
    EXPECT_TRUE(connection.closedWithin(seconds(20)));
    // After the close no further reply may arrive within a second, so kSmuggled or any other
    // remainder was not served.
    EXPECT_FALSE(connection.readReply(seconds(1))) << "a second answer to one request";
}

// Cases: a header continued on the next line by a leading space or tab, a line with no colon,
// whitespace before the colon, bare LF line ends, a POST with no length, and chunked bodies whose
// framing breaks: 'XX' where the CRLF after the 2-byte data belongs, an empty line where the next
// chunk size belongs with kSmuggled before the last chunk, and a size 'zz' that is not hex.
INSTANTIATE_TEST_SUITE_P(
    Cases, AmbiguousRequests,
    ::testing::Values(
        FramingCase{"folded_header_line",
                    "Content-Type: application/json\r\nX-Note: one\r\n two\r\n"
                    "Content-Length: 2\r\n\r\n{}"},
        FramingCase{"folded_with_a_tab",
                    "Content-Type: application/json\r\n\tContent-Length: 2\r\n\r\n{}"},
        FramingCase{"header_line_without_a_colon",
                    "Content-Type application/json\r\nContent-Length: 2\r\n\r\n{}"},
        FramingCase{"space_before_the_colon", "Content-Length : 2\r\n\r\n{}"},
        FramingCase{"bare_line_feed_inside_the_head",
                    "Content-Type: application/json\nContent-Length: 2\r\n\r\n{}"},
        // Such a head never holds a CRLF CRLF to end it: refused as its first bare LF comes.
        FramingCase{"head_of_bare_line_feeds",
                    "Content-Type: application/json\nContent-Length: 2\n\n{}"},
        // Left open: the client still waits for its answer, and gets it without a length ever
        // coming.
        FramingCase{"post_without_a_length", "Content-Type: application/json\r\n\r\n"},
        FramingCase{"chunk_data_not_ended_by_crlf",
                    "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "2\r\n{}XX0\r\n\r\n" +
                        kSmuggled},
        FramingCase{"chunk_data_longer_than_its_size",
                    "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "2\r\n{}\r\n\r\n" +
                        kSmuggled + "0\r\n\r\n"},
        FramingCase{"chunk_size_that_is_not_hex",
                    "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "zz\r\n{}\r\n0\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// One HTTP/1.0 request: the test adds the Host and Connection: keep-alive lines between
// requestLine and rest.
struct OldClientCase {
    const char* label;
    // The request line; the Host follows it, then `rest`.
    std::string requestLine;
    std::string rest;
};

void PrintTo(const OldClientCase& c, std::ostream* os) { *os << c.label; }

// 51 bytes long, which is 0x33, the chunk size written for it below.
const std::string kLoginBody = R"({"email":"nobody@example.cn","password":"secret-1"})";

// HTTP/1.0 has no chunks: a Transfer-Encoding from such a client, or from a proxy in front that
// speaks only 1.0, may have been read another way on its path, whatever length comes with it.
class OldClientCodings : public ::testing::TestWithParam<OldClientCase> {};

// The request asks for keep-alive, so the closing header and the close come from the refusal and
// not from HTTP/1.0's default of closing after one answer.
TEST_P(OldClientCodings, AreRefusedAndEndTheConnection) {
    TestService service(TestService::Setup{.connections = patientLimits()});
    RawConnection connection(service.port());
    ASSERT_TRUE(connection.send(GetParam().requestLine +
                                "\r\nHost: 127.0.0.1:" + std::to_string(service.port()) +
                                "\r\nConnection: keep-alive\r\n" + GetParam().rest));
    const auto reply = connection.readReply(seconds(20));
    ASSERT_TRUE(reply) << "no answer";
    EXPECT_EQ(reply->status, 400) << reply->body;
    EXPECT_EQ(reply->json()["code"], "BAD_REQUEST") << reply->body;
    // The exact message text is part of what is checked, not only the code.
    EXPECT_EQ(reply->json()["error"], "请求内容的分块方式无效") << reply->body;
    EXPECT_EQ(reply->header("connection"), "close");
    EXPECT_TRUE(connection.closedWithin(seconds(20)));
    // As in AmbiguousRequests, the kSmuggled that follows each body must draw no answer.
    EXPECT_FALSE(connection.readReply(seconds(1))) << "a second answer to one request";
}

// Each case sends a Transfer-Encoding, chunked or identity, with or without a Content-Length, on a
// POST or a GET, then kSmuggled; in chunked_body_with_a_length the body is sent raw, so read by
// its length it is whole and read as chunks it is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, OldClientCodings,
    ::testing::Values(
        OldClientCase{"chunked_body", "POST /api/auth/login HTTP/1.0",
                      "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" +
                          std::string("33\r\n") + kLoginBody + "\r\n0\r\n\r\n" + kSmuggled},
        OldClientCase{"chunked_body_with_a_length", "POST /api/auth/login HTTP/1.0",
                      "Content-Type: application/json\r\nContent-Length: " +
                          std::to_string(kLoginBody.size()) +
                          "\r\nTransfer-Encoding: chunked\r\n\r\n" + kLoginBody + kSmuggled},
        OldClientCase{"identity_with_a_length", "POST /api/auth/login HTTP/1.0",
                      "Content-Type: application/json\r\nTransfer-Encoding: identity\r\n"
                      "Content-Length: " +
                          std::to_string(kLoginBody.size()) + "\r\n\r\n" + kLoginBody + kSmuggled},
        OldClientCase{"get_with_chunks", "GET /api/health HTTP/1.0",
                      "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + kSmuggled}),
    [](const auto& info) { return std::string(info.param.label); });

// One send carries a chunked login and a pipelined health check; both must be answered, in that
// order.
TEST(WellFramedRequests, ChunkedBodiesWithTrailersAndPipelinedRequestsAreAllAnswered) {
    TestService service;
    const std::string body = R"({"email":"nobody@example.cn","password":"secret-1"})";
    // The 51-byte body is split into chunks of 5 and 0x2e = 46 bytes; the second size carries the
    // extension ';note=rest' and the last chunk a trailer, and the parser must accept both.
    const std::string login =
        "POST /api/auth/login HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(service.port()) +
        "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" + "5\r\n" +
        body.substr(0, 5) + "\r\n" + "2e;note=rest\r\n" + body.substr(5) + "\r\n" +
        "0\r\nX-Trailer: ok\r\n\r\n";
    // Keeps the hand-written hex sizes in step with the body: 5 + 46 = 51.
    ASSERT_EQ(body.size(), 5u + 0x2e);
    RawConnection connection(service.port());
    ASSERT_TRUE(connection.send(login + rawRequest("GET", "/api/health", service.port())));
    const auto first = connection.readReply(seconds(20));
    ASSERT_TRUE(first);
    // A 401 with INVALID_CREDENTIALS shows the reassembled JSON reached the login handler; the
    // framing refusals above answer 400 instead.
    EXPECT_EQ(first->status, 401) << first->body;
    EXPECT_EQ(first->json()["code"], "INVALID_CREDENTIALS");
    // The health answer shows reading stopped exactly at the blank line that ends the trailers.
    const auto second = connection.readReply(seconds(20));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 200);
}

TEST(WellFramedRequests, AClientThatAsksFirstIsToldToGoOnAndThenAnswered) {
    TestService service;
    RawConnection connection(service.port());
    const std::string body = R"({"email":"nobody@example.cn","password":"secret-1"})";
    ASSERT_TRUE(connection.send(
        rawRequest("POST", "/api/auth/login", service.port(),
                   "Content-Type: application/json\r\nExpect: 100-continue\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\n")));
    // readReply returns the interim 100 as a reply of its own; only after it does the body go out.
    const auto goOn = connection.readReply(seconds(20));
    ASSERT_TRUE(goOn);
    EXPECT_EQ(goOn->status, 100);
    ASSERT_TRUE(connection.send(body));
    const auto reply = connection.readReply(seconds(20));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 401) << reply->body;
}

// An HTTP/1.0 client knows no interim answers: it would take "100 Continue" for its answer.
TEST(WellFramedRequests, AnOldClientThatAsksFirstIsAnsweredOnlyOnceItsBodyCame) {
    TestService service;
    RawConnection connection(service.port());
    const std::string body = R"({"email":"nobody@example.cn","password":"secret-1"})";
    ASSERT_TRUE(connection.send(
        "POST /api/auth/login HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(service.port()) +
        "\r\nContent-Type: application/json\r\nExpect: 100-continue\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n"));
    // Gives a "100 Continue" time to come before the body goes out.
    (void)connection.answerWithin(std::chrono::milliseconds(300));
    ASSERT_TRUE(connection.send(body));
    // The first reply read must be the final 401, with no interim answer ahead of it.
    const auto reply = connection.readReply(seconds(20));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 401) << reply->body;
}

// The API answers every body whole: one range, or a thousand, gets the plain answer and never a
// multipart body of many copies.
class Ranges : public ::testing::TestWithParam<int> {};

// First fetches the full daily history with no Range as the reference body, then the same path
// with GetParam() ranges.
TEST_P(Ranges, AreIgnoredAndTheWholeBodyIsAnswered) {
    TestService service;
    const std::string token = service.signUp("ranges@example.cn");
    const std::string path =
        "/api/market/bars?code=" + sharedSyntheticMarket()->instruments().front().code +
        "&period=day&start=2020-01-01&end=2026-12-11&adjust=forward";
    RawConnection plain(service.port());
    ASSERT_TRUE(plain.send(
        rawRequest("GET", path, service.port(), "Authorization: Bearer " + token + "\r\n")));
    const auto whole = plain.readReply(seconds(20));
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->status, 200);

    // GetParam() 1 gives 'bytes=0-', 2 gives 'bytes=0-,0-', and 1500 repeats '0-' 1500 times; each
    // range covers the whole body.
    std::string ranges = "bytes=0-";
    for (int i = 1; i < GetParam(); ++i) ranges += ",0-";
    RawConnection connection(service.port());
    ASSERT_TRUE(connection.send(rawRequest(
        "GET", path, service.port(),
        "Authorization: Bearer " + token + "\r\nRange: " + ranges + "\r\nIf-Range: x\r\n")));
    const auto reply = connection.readReply(seconds(20));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // An empty value means no Content-Range header; with the JSON content type and an identical
    // body, this rules out a partial or multipart answer.
    EXPECT_EQ(reply->header("content-range"), "");
    EXPECT_EQ(reply->header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(reply->body, whole->body);
}

// One range, two overlapping ranges, and a count far above what any ordinary client sends.
INSTANTIATE_TEST_SUITE_P(Counts, Ranges, ::testing::Values(1, 2, 1500));

}  // namespace
}  // namespace kobrel::service::testing
