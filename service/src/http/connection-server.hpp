#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kobrel::service {

// What one connection may cost the service.
struct ConnectionLimits {
    // A connection that sends no request for this long is closed (before its first request and
    // between keep-alive requests alike).
    std::chrono::milliseconds idleTimeout{3000};
    // A request whose bytes stop coming for this long ends the connection.
    std::chrono::milliseconds readTimeout{3000};
    // The whole of a request, head and body, must arrive within this, however the client
    // spaces its bytes.
    std::chrono::milliseconds requestTimeout{10000};
    // An answer the client stops taking for this long ends the connection.
    std::chrono::milliseconds writeTimeout{5000};
    // Bytes of a request head, of a body and of a body as framed on the wire (chunk sizes
    // included): past them the request is refused or cut.
    std::size_t maxHeadBytes = 64 * 1024;
    std::size_t maxBodyBytes = 256 * 1024;
    std::size_t maxFramedBodyBytes = 1024 * 1024;
    // Threads that run the routes. Only whole requests reach them, so a slow client never holds
    // one; their number bounds the routes running at once, not the connections.
    std::size_t handlerThreads = 8;
    // Threads for bulk requests (see setBulkRequests), and how many of those may be waiting or
    // running at once before more are put off with 503 and Retry-After.
    std::size_t bulkThreads = 4;
    std::size_t maxQueuedBulkRequests = 64;
    std::size_t maxRequestsPerConnection = 100;
    // Bytes of answers held for clients that have not taken them yet. An answer of more than
    // 64 KiB that would go past it is replaced by 503 with Retry-After, so that slow readers
    // cannot make the service hold every large answer they ask for.
    std::size_t maxHeldAnswerBytes = 256 * 1024 * 1024;
    // On stop, how long requests already whole get to be answered and their answers taken,
    // before the service ends regardless.
    std::chrono::milliseconds stopGrace{5000};
};

// httplib's routing behind a transport of its own. httplib gives every connection a thread for
// its whole life, so a few hundred slow or idle sockets held every thread (or, unbounded, ran
// the process out of them). Here one event loop (Asio) holds every connection, frames each
// request strictly and hands only whole requests to a few route threads, which run httplib's
// request processing over the bytes in memory. Idle and slow connections cost a little memory
// and no thread; every request must arrive within a deadline; an answer is written as the
// client takes it.
class ConnectionServer : public httplib::Server {
  public:
    explicit ConnectionServer(ConnectionLimits limits);
    ~ConnectionServer() override;
    ConnectionServer(const ConnectionServer&) = delete;
    ConnectionServer& operator=(const ConnectionServer&) = delete;

    // Binds and listens on host:port (0 picks a free port); answers the port. The port is never
    // shared (no SO_REUSEPORT): a second service on a taken port must fail rather than take
    // half of the first one's connections. Throws std::runtime_error saying why it could not.
    int bindAndListen(const std::string& host, int port);
    // Serves until stop(). Call after bindAndListen().
    void run();
    // Safe from any thread, also before run(): run() then returns at once. Otherwise no more
    // connections or requests are taken, and run() returns once every request already whole
    // has been answered (or limits.stopGrace has passed).
    void stop();

    // From a handler (or a hook) of the current request: close the connection once the answer
    // is out, because the rest of the request was not read and cannot be told from the next.
    static void closeAfterReply();
    static bool closingAfterReply();
    // Whether the current request's body ran past a limit and was cut.
    static bool requestTooLarge();
    // Whether the current request is to be answered 503 with Retry-After without being served:
    // too many bulk answers are held or under way.
    static bool puttingOff();

    // Which requests (by their target) build bulk answers: megabytes, and time to build them.
    void setBulkRequests(std::function<bool(std::string_view target)> isBulk);

    // Runs httplib's processing of one whole request; answers the bytes of the reply.
    struct RequestFlags {
        bool bodyCut = false;
        bool last = false;
        bool putOff = false;
        // Part of the request was left unread: whatever answers it, the connection ends after.
        bool bodyLeftUnread = false;
    };
    struct Processed {
        std::string reply;
        bool closeAfter = false;
    };
    Processed process(const std::string& request, RequestFlags flags, const std::string& remoteIp,
                      int remotePort, const std::string& localIp, int localPort);

    // The event loop and its connections, out of sight of the routes.
    struct Transport;

  private:
    ConnectionLimits limits_;
    std::unique_ptr<Transport> transport_;
};

}  // namespace kobrel::service
