#pragma once

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kobrel::service::testing {

struct RawReply {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    std::string header(const std::string& lowerCaseName) const;
    nlohmann::json json() const;
};

// One TCP connection to the service that sends exactly the bytes a test gives it: for requests
// no well-behaved client would send (chunked floods, half-sent heads, idle sockets, foreign Host
// values, another loopback source address).
class RawConnection {
  public:
    // Connects to 127.0.0.1:port, from `sourceAddress` when one is given (any of 127.0.0.0/8).
    explicit RawConnection(int port, const std::string& sourceAddress = {});
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    // Sends all of `bytes`; false once the server has closed or reset the connection.
    bool send(std::string_view bytes);
    // Ends the sending side only (shutdown(SHUT_WR)): the server reads end of stream, and the
    // connection still takes what the server answers.
    bool finishSending();
    // True when a byte of the answer has arrived within `wait` (or the server has closed).
    bool answerWithin(std::chrono::milliseconds wait);
    // One complete reply (its body read by Content-Length) within `wait`, else nothing.
    std::optional<RawReply> readReply(std::chrono::milliseconds wait);
    // True when the server closes the connection (end of stream or reset) within `wait`; what it
    // sent first stays available to readReply.
    bool closedWithin(std::chrono::milliseconds wait);

  private:
    // Reads what is there within `wait`; false on timeout, true on data or close.
    bool receiveSome(std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
    std::string received_;
    bool peerClosed_ = false;
};

// A request head (and body) as it goes on the wire.
std::string rawRequest(const std::string& method, const std::string& path, int port,
                       const std::string& extraHeaders = {}, const std::string& body = {});

}  // namespace kobrel::service::testing
