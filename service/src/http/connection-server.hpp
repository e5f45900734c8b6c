#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>

namespace kobrel::service {

// What one connection may cost the service.
struct ConnectionLimits {
    // A connection that sends no request for this long is closed (before its first request and
    // between keep-alive requests alike).
    std::chrono::milliseconds idleTimeout{3000};
    // One read of a request that waits longer than this ends the connection.
    std::chrono::milliseconds readTimeout{3000};
    // The whole of a request, head and body, must arrive within this, however the client
    // spaces its bytes.
    std::chrono::milliseconds requestTimeout{10000};
    // One write of an answer that waits longer than this ends the connection.
    std::chrono::milliseconds writeTimeout{5000};
    // Bytes of a request head, and of a body as framed on the wire (chunk sizes included),
    // before the connection is cut: a last bound behind the checks of each route.
    std::size_t maxHeadBytes = 64 * 1024;
    std::size_t maxFramedBodyBytes = 1024 * 1024;
    // Requests are served on one thread per connection, up to this many; connections past it
    // wait for a thread.
    std::size_t maxThreads = 256;
    std::size_t maxRequestsPerConnection = 100;
};

// httplib's server with a connection loop of its own. httplib's pool of eight threads holds each
// connection for its whole life and only bounds each single read, so eight idle sockets, or a
// head sent one byte every few seconds, stopped the service. Here connections get threads as
// they come (up to a bound), idle ones are dropped after a short wait, every request must arrive
// within a deadline, and a handler can have the connection closed after its answer when it
// leaves part of the request unread.
class ConnectionServer : public httplib::Server {
  public:
    explicit ConnectionServer(ConnectionLimits limits);

    // Binds and listens on host:port (0 picks a free port); answers the port, or -1. The
    // library listens with a backlog of five, so a burst of connections (a browser opens six
    // at once) would see SYNs dropped and wait a second for the retry: the backlog is widened.
    int bindAndListen(const std::string& host, int port);

    // From a handler (or a hook) of the current request: close the connection once the answer
    // is out, because the rest of the request was not read and cannot be told from the next.
    static void closeAfterReply();
    static bool closingAfterReply();
    // Whether the current request ran past maxHeadBytes or maxFramedBodyBytes.
    static bool requestTooLarge();

  private:
    bool process_and_close_socket(socket_t sock) override;

    ConnectionLimits limits_;
};

}  // namespace kobrel::service
