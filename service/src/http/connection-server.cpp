#include "http/connection-server.hpp"

#include <malloc.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <utility>
// Boost 1.74's Asio uses std::exchange without including <utility> itself.
#include <boost/asio.hpp>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "http/request-framer.hpp"

namespace kobrel::service {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

constexpr std::size_t kSmallAnswerBytes = 64 * 1024;
// Freed answers of this size or more have the heap trimmed soon after, so that memory a crowd
// of readers took goes back to the system once they are gone.
constexpr std::size_t kLargeAnswerBytes = 1024 * 1024;
constexpr std::size_t kMaxLingerBytes = 4 * 1024 * 1024;
// How every answer begins, httplib's and the transport's own alike.
constexpr std::string_view kAnswerStart = "HTTP/1.1 ";

// One request as httplib reads it, from memory, and its answer, into memory.
class RequestStream final : public httplib::Stream {
  public:
    RequestStream(const std::string& request, const std::string& remoteIp, int remotePort,
                  const std::string& localIp, int localPort)
        : request_(request),
          remoteIp_(remoteIp),
          remotePort_(remotePort),
          localIp_(localIp),
          localPort_(localPort) {}

    bool is_readable() const override { return read_ < request_.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* out, size_t size) override {
        const std::size_t n = std::min(size, request_.size() - read_);
        std::memcpy(out, request_.data() + read_, n);
        read_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* data, size_t size) override {
        reply_.append(data, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = remoteIp_;
        port = remotePort_;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = localIp_;
        port = localPort_;
    }
    socket_t socket() const override { return INVALID_SOCKET; }

    std::string takeReply() { return std::move(reply_); }

  private:
    const std::string& request_;
    std::size_t read_ = 0;
    std::string reply_;
    const std::string& remoteIp_;
    int remotePort_;
    const std::string& localIp_;
    int localPort_;
};

struct ConnectionState {
    bool closeAfterReply = false;
    bool tooLarge = false;
    bool putOff = false;
};

// The request this thread is processing: handlers run on it, synchronously.
thread_local ConnectionState* currentConnection = nullptr;

class CurrentConnection {
  public:
    explicit CurrentConnection(ConnectionState& state) { currentConnection = &state; }
    ~CurrentConnection() { currentConnection = nullptr; }
    CurrentConnection(const CurrentConnection&) = delete;
    CurrentConnection& operator=(const CurrentConnection&) = delete;
};

// Threads that run whole requests through the routes.
class HandlerThreads {
  public:
    explicit HandlerThreads(std::size_t count) {
        for (std::size_t i = 0; i < std::max<std::size_t>(1, count); ++i)
            threads_.emplace_back([this] { work(); });
    }
    ~HandlerThreads() { stop(); }
    HandlerThreads(const HandlerThreads&) = delete;
    HandlerThreads& operator=(const HandlerThreads&) = delete;

    void post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    // Jobs not yet started are dropped: their connections are going away with the server.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            jobs_.clear();
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) {
            if (thread.joinable()) thread.join();
        }
    }

  private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
            if (stopping_) return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

const char* reasonPhrase(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 431:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
        default:
            return "Error";
    }
}

// An answer the transport makes itself, in the shape of the routes' errors.
std::string plainAnswer(int status, const std::string& code, const std::string& message,
                        const std::string& extraHeaders) {
    const std::string body = R"({"code":")" + code + R"(","error":")" + message + R"("})";
    return "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) +
           "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) +
           "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n" + extraHeaders +
           "\r\n" + body;
}

// The lines of a reply's head a stand-in answer must keep: the page must still be allowed to
// read it, and a connection about to close must say so.
std::string keptHeaderLines(const std::string& reply) {
    const std::size_t headEnd = reply.find("\r\n\r\n");
    std::string kept;
    std::size_t at = reply.find("\r\n");
    while (at != std::string::npos && at < headEnd) {
        const std::size_t next = reply.find("\r\n", at + 2);
        const std::string line = reply.substr(at + 2, next - at - 2);
        std::string name = line.substr(0, line.find(':'));
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        if (name == "access-control-allow-origin" || name == "vary" || name == "connection")
            kept += line + "\r\n";
        at = next;
    }
    return kept;
}

void raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

std::string bindFailure(const std::string& host, int port, const boost::system::error_code& error) {
    const std::string where = "cannot listen on " + host + ":" + std::to_string(port) + ": ";
    if (error == asio::error::address_in_use)
        return where + "the port is already in use (is another kobrel-service running?)";
    if (error == asio::error::access_denied) return where + "permission denied";
    return where + error.message();
}

class Connection;

}  // namespace

struct ConnectionServer::Transport {
    Transport(ConnectionServer& serverIn, const ConnectionLimits& limitsIn)
        : server(serverIn),
          limits(limitsIn),
          handlers(limitsIn.handlerThreads),
          bulkHandlers(limitsIn.bulkThreads) {}
    ~Transport() {
        io.stop();
        handlers.stop();
        bulkHandlers.stop();
    }

    void accept();
    void holdAnswer(std::size_t bytes) { heldAnswerBytes += bytes; }
    void releaseAnswer(std::size_t bytes);
    // Stops taking connections and requests; run() returns once the open connections are done.
    void drain();
    void ended(Connection* connection);

    ConnectionServer& server;
    const ConnectionLimits& limits;
    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    asio::steady_timer acceptRetry{io};
    asio::steady_timer trimTimer{io};
    bool trimPending = false;
    std::size_t heldAnswerBytes = 0;
    // Read into by every connection in turn: an idle connection holds no buffer of its own.
    std::array<char, 64 * 1024> scratch{};
    std::function<bool(std::string_view target)> isBulk;
    std::size_t bulkInProgress = 0;
    HandlerThreads handlers;
    HandlerThreads bulkHandlers;
    // Set by stop(), from any thread; the loop drains once it runs the stop.
    std::atomic<bool> stopping{false};
    bool draining = false;
    asio::steady_timer stopGraceTimer{io};
    // Every open connection, so that a stop can end those waiting for a request and wait for
    // those whose request is whole: a request taken and stored must reach its client too.
    std::unordered_map<Connection*, std::weak_ptr<Connection>> open;
};

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    using Transport = ConnectionServer::Transport;

    Connection(Transport& transport, tcp::socket socket)
        : transport_(transport),
          socket_(std::move(socket)),
          timer_(transport.io),
          framer_(framingLimits(transport.limits)) {}

    void start() {
        boost::system::error_code ignored;
        socket_.set_option(tcp::no_delay(true), ignored);
        socket_.non_blocking(true, ignored);
        const tcp::endpoint remote = socket_.remote_endpoint(ignored);
        const tcp::endpoint local = socket_.local_endpoint(ignored);
        remoteIp_ = remote.address().to_string(ignored);
        remotePort_ = remote.port();
        localIp_ = local.address().to_string(ignored);
        localPort_ = local.port();
        transport_.open.emplace(this, weak_from_this());
        awaitRequest();
    }

    // The service is stopping. A connection still waiting for (the rest of) a request ends
    // now, as nothing of it has been acted on; one whose request is whole ends once its answer
    // is out.
    void stopTaking() {
        if (stage_ == Stage::Reading) close();
    }

  private:
    enum class Stage { Reading, Processing, Writing, Lingering, Closed };

    static FramingLimits framingLimits(const ConnectionLimits& limits) {
        return FramingLimits{limits.maxHeadBytes, limits.maxBodyBytes, limits.maxFramedBodyBytes};
    }

    const ConnectionLimits& limits() const { return transport_.limits; }

    void awaitRequest() {
        stage_ = Stage::Reading;
        requestStarted_ = false;
        setDeadline(Clock::now() + limits().idleTimeout);
        frame();
    }

    void awaitBytes() {
        socket_.async_wait(tcp::socket::wait_read,
                           [self = shared_from_this()](const boost::system::error_code& error) {
                               if (!error) self->readable();
                           });
    }

    void readable() {
        if (stage_ != Stage::Reading && stage_ != Stage::Lingering) return;
        boost::system::error_code error;
        const std::size_t n = socket_.read_some(asio::buffer(transport_.scratch), error);
        if (error == asio::error::would_block || error == asio::error::try_again) {
            awaitBytes();
            return;
        }
        // At the end of the stream nothing whole is left unanswered: a request is handed on as
        // soon as it is whole, and no more is read until it is answered.
        if (error || n == 0) {
            close();
            return;
        }
        if (stage_ == Stage::Lingering) {
            lingered_ += n;
            if (lingered_ > kMaxLingerBytes) {
                close();
            } else {
                awaitBytes();
            }
            return;
        }
        input_.append(transport_.scratch.data(), n);
        frame();
    }

    void frame() {
        if (!input_.empty()) {
            input_.erase(0, framer_.feed(input_));
        }
        switch (framer_.state()) {
            case RequestFramer::State::Ready:
                dispatch(framer_.take());
                return;
            case RequestFramer::State::Refused:
                input_.clear();
                closeAfter_ = true;
                startWriting(plainAnswer(framer_.refusalStatus(), "BAD_REQUEST",
                                         framer_.refusalReason(), "Connection: close\r\n"),
                             0);
                return;
            case RequestFramer::State::HeadDone:
                if (framer_.continueWanted() && !continueSent_) {
                    continueSent_ = true;
                    interim_ = true;
                    startWriting("HTTP/1.1 100 Continue\r\n\r\n", 0);
                    return;
                }
                [[fallthrough]];
            case RequestFramer::State::NeedMore:
                if (framer_.started()) {
                    const Clock::time_point now = Clock::now();
                    if (!requestStarted_) {
                        requestStarted_ = true;
                        requestDeadline_ = now + limits().requestTimeout;
                    }
                    setDeadline(std::min(requestDeadline_, now + limits().readTimeout));
                }
                awaitBytes();
                return;
        }
    }

    void dispatch(FramedRequest request) {
        stage_ = Stage::Processing;
        continueSent_ = false;
        timer_.cancel();
        ++served_;
        const bool last = served_ >= limits().maxRequestsPerConnection;
        leavesBodyUnread_ = request.bodyLeftUnread;
        watchWhileProcessing();
        // Requests for bulk answers run on threads of their own, so that a crowd of them never
        // queues an ordinary request behind it; past their bounds they are put off at once,
        // before anything is built.
        const bool bulk = transport_.isBulk && transport_.isBulk(requestTarget(request.head));
        const bool putOff = bulk && (transport_.heldAnswerBytes >= limits().maxHeldAnswerBytes ||
                                     transport_.bulkInProgress >= limits().maxQueuedBulkRequests);
        bulkJob_ = bulk && !putOff;
        if (bulkJob_) ++transport_.bulkInProgress;
        HandlerThreads& threads = bulkJob_ ? transport_.bulkHandlers : transport_.handlers;
        threads.post([self = shared_from_this(), request = std::move(request), last, putOff] {
            ConnectionServer::Processed processed;
            // A client that went away while its request waited for a thread gets no answer
            // built: a crowd that asks for large answers and leaves must not keep the threads
            // busy long after.
            if (!self->abandoned_) {
                std::string bytes = request.head + request.body;
                processed = self->transport_.server.process(
                    bytes,
                    ConnectionServer::RequestFlags{request.bodyCut, last, putOff,
                                                   request.bodyLeftUnread},
                    self->remoteIp_, self->remotePort_, self->localIp_, self->localPort_);
            }
            asio::post(self->transport_.io, [self, processed = std::move(processed)]() mutable {
                self->answer(std::move(processed));
            });
        });
    }

    static std::string_view requestTarget(std::string_view head) {
        const std::size_t first = head.find(' ');
        const std::size_t second = head.find(' ', first + 1);
        if (first == std::string_view::npos || second == std::string_view::npos) return {};
        return head.substr(first + 1, second - first - 1);
    }

    // Notices a client that goes away while its request is being processed. Bytes of a next
    // request wait in the socket until the answer is out.
    void watchWhileProcessing() {
        socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](
                                                       const boost::system::error_code& error) {
            if (self->stage_ != Stage::Processing) return;
            if (error) {
                self->close();
                return;
            }
            char byte = 0;
            const ssize_t n = ::recv(self->socket_.native_handle(), &byte, 1, MSG_PEEK);
            if (n == 0) {
                self->clientFinished();
            } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                self->close();
            }
        });
    }

    // The client has sent all it will send. A client that only ended its sending side still
    // waits for its answer, and one that closed its socket looks the same until something is
    // sent to it: so the bytes every answer begins with go out now, and a client that has gone
    // answers them with a reset, which gives its request up before a thread builds it.
    void clientFinished() {
        // Once an answer: a wait set for the request before this one may still be due, and its
        // end of stream would send the bytes again, into the middle of the stream.
        if (sentAhead_ != 0) return;
        boost::system::error_code error;
        sentAhead_ =
            socket_.write_some(asio::buffer(kAnswerStart.data(), kAnswerStart.size()), error);
        if (error == asio::error::would_block || error == asio::error::try_again) {
            sentAhead_ = 0;
        } else if (error) {
            close();
            return;
        }
        if (watchingForReset_) return;
        watchingForReset_ = true;
        socket_.async_wait(tcp::socket::wait_error, [self = shared_from_this()](
                                                        const boost::system::error_code& error) {
            if (error || self->stage_ == Stage::Closed) return;
            pollfd entry{self->socket_.native_handle(), 0, 0};
            if (::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLERR | POLLHUP)) != 0)
                self->close();
        });
    }

    void answer(ConnectionServer::Processed processed) {
        if (bulkJob_) {
            bulkJob_ = false;
            --transport_.bulkInProgress;
        }
        if (stage_ == Stage::Closed) return;
        closeAfter_ = processed.closeAfter || leavesBodyUnread_;
        std::string reply = std::move(processed.reply);
        if (reply.size() > kSmallAnswerBytes &&
            transport_.heldAnswerBytes + reply.size() > limits().maxHeldAnswerBytes) {
            reply = plainAnswer(503, "SERVICE_BUSY", "服务繁忙，请稍后重试",
                                "Retry-After: 1\r\n" + keptHeaderLines(reply));
        }
        const std::size_t held = reply.size();
        const std::size_t sent = std::exchange(sentAhead_, 0);
        if (reply.compare(0, sent, kAnswerStart.substr(0, sent)) != 0) {
            close();
            return;
        }
        startWriting(std::move(reply), held, sent);
    }

    void startWriting(std::string bytes, std::size_t held, std::size_t sent = 0) {
        stage_ = Stage::Writing;
        output_ = std::move(bytes);
        written_ = sent;
        held_ = held;
        transport_.holdAnswer(held_);
        writeSome();
    }

    void writeSome() {
        setDeadline(Clock::now() + limits().writeTimeout);
        socket_.async_write_some(
            asio::buffer(output_.data() + written_, output_.size() - written_),
            [self = shared_from_this()](const boost::system::error_code& error, std::size_t n) {
                if (error || self->stage_ != Stage::Writing) {
                    self->close();
                    return;
                }
                self->written_ += n;
                if (self->written_ < self->output_.size()) {
                    self->writeSome();
                } else {
                    self->answered();
                }
            });
    }

    void answered() {
        releaseOutput();
        if (transport_.stopping) {
            // No further request is taken; a body still to come after "100 Continue" is not
            // waited for.
            if (interim_) {
                close();
            } else {
                linger();
            }
        } else if (interim_) {
            interim_ = false;
            stage_ = Stage::Reading;
            frame();
        } else if (closeAfter_ || served_ >= limits().maxRequestsPerConnection) {
            linger();
        } else {
            awaitRequest();
        }
    }

    // Ends the connection once the client has had time to read the answer. When it may still be
    // sending (a body left unread), its bytes are read and dropped for a moment first: closing
    // with unread bytes makes the kernel reset the connection, and a reset can destroy the
    // answer before the client has read it.
    void linger() {
        stage_ = Stage::Lingering;
        boost::system::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
        setDeadline(Clock::now() + milliseconds(1000));
        awaitBytes();
    }

    void releaseOutput() {
        transport_.releaseAnswer(held_);
        held_ = 0;
        std::string().swap(output_);
    }

    void close() {
        if (stage_ == Stage::Closed) return;
        stage_ = Stage::Closed;
        abandoned_ = true;
        releaseOutput();
        std::string().swap(input_);
        boost::system::error_code ignored;
        timer_.cancel();
        socket_.close(ignored);
        transport_.ended(this);
    }

    void setDeadline(Clock::time_point deadline) {
        deadline_ = deadline;
        timer_.expires_at(deadline);
        timer_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
            if (error) return;
            if (Clock::now() >= self->deadline_) {
                self->close();
            } else {
                self->setDeadline(self->deadline_);
            }
        });
    }

    Transport& transport_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    RequestFramer framer_;
    Stage stage_ = Stage::Reading;
    std::string input_;
    std::string output_;
    std::size_t written_ = 0;
    std::size_t held_ = 0;
    std::size_t lingered_ = 0;
    std::size_t served_ = 0;
    bool closeAfter_ = false;
    bool leavesBodyUnread_ = false;
    bool interim_ = false;
    bool continueSent_ = false;
    bool bulkJob_ = false;
    bool requestStarted_ = false;
    bool watchingForReset_ = false;
    // Bytes of the current answer's start already sent to a client that finished sending.
    std::size_t sentAhead_ = 0;
    // Set once closed; read by the route threads.
    std::atomic<bool> abandoned_{false};
    Clock::time_point requestDeadline_;
    Clock::time_point deadline_;
    std::string remoteIp_;
    std::string localIp_;
    int remotePort_ = 0;
    int localPort_ = 0;
};

}  // namespace

void ConnectionServer::Transport::accept() {
    acceptor.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || stopping) return;
        if (error) {
            // Out of descriptors, most likely: try again once some connections have ended.
            acceptRetry.expires_after(milliseconds(100));
            acceptRetry.async_wait([this](const boost::system::error_code& waitError) {
                if (!waitError) accept();
            });
            return;
        }
        std::make_shared<Connection>(*this, std::move(socket))->start();
        accept();
    });
}

void ConnectionServer::Transport::drain() {
    if (draining) return;
    draining = true;
    boost::system::error_code ignored;
    acceptor.close(ignored);
    acceptRetry.cancel();
    std::vector<std::shared_ptr<Connection>> current;
    for (auto entry = open.begin(); entry != open.end();) {
        if (std::shared_ptr<Connection> connection = entry->second.lock()) {
            current.push_back(std::move(connection));
            ++entry;
        } else {
            entry = open.erase(entry);
        }
    }
    for (const std::shared_ptr<Connection>& connection : current) connection->stopTaking();
    if (open.empty()) return;
    // A client that takes its answer slowly, or a route that takes long, does not hold the end
    // for good.
    stopGraceTimer.expires_after(limits.stopGrace);
    stopGraceTimer.async_wait([this](const boost::system::error_code& error) {
        if (!error) io.stop();
    });
}

void ConnectionServer::Transport::ended(Connection* connection) {
    open.erase(connection);
    if (draining && open.empty()) stopGraceTimer.cancel();
}

void ConnectionServer::Transport::releaseAnswer(std::size_t bytes) {
    heldAnswerBytes -= std::min(bytes, heldAnswerBytes);
    if (bytes < kLargeAnswerBytes || trimPending) return;
    // Once a burst of large answers has gone out, the heap they (and the routes building them)
    // used is handed back; coalesced, since a trim walks the whole heap.
    trimPending = true;
    trimTimer.expires_after(milliseconds(200));
    trimTimer.async_wait([this](const boost::system::error_code&) {
        trimPending = false;
        ::malloc_trim(0);
    });
}

ConnectionServer::ConnectionServer(ConnectionLimits limits) : limits_(limits) {
    // Only what httplib advertises in Keep-Alive headers; the transport applies the limits.
    set_keep_alive_timeout(
        std::max<time_t>(1, std::chrono::ceil<std::chrono::seconds>(limits_.idleTimeout).count()));
    set_keep_alive_max_count(limits_.maxRequestsPerConnection);
    // Answers of the market routes run to megabytes. glibc would otherwise raise its threshold
    // for mapping large blocks after the first such block is freed and then keep every later
    // one in a heap that does not shrink.
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Every connection holds a descriptor, and a crowd of them is what the transport is for.
    raiseOpenFileLimit();
    transport_ = std::make_unique<Transport>(*this, limits_);
}

ConnectionServer::~ConnectionServer() = default;

int ConnectionServer::bindAndListen(const std::string& host, int port) {
    boost::system::error_code error;
    tcp::resolver resolver(transport_->io);
    const auto endpoints =
        resolver.resolve(host, std::to_string(port), tcp::resolver::passive, error);
    if (error) throw std::runtime_error(bindFailure(host, port, error));
    tcp::acceptor& acceptor = transport_->acceptor;
    for (const auto& entry : endpoints) {
        boost::system::error_code attempt;
        acceptor.open(entry.endpoint().protocol(), attempt);
        // SO_REUSEADDR only lets a restarted service bind past connections of the last one
        // that are still closing; unlike SO_REUSEPORT it never shares a listening port.
        if (!attempt) acceptor.set_option(tcp::acceptor::reuse_address(true), attempt);
        if (!attempt) acceptor.bind(entry.endpoint(), attempt);
        if (!attempt) acceptor.listen(asio::socket_base::max_listen_connections, attempt);
        if (!attempt) return acceptor.local_endpoint().port();
        error = attempt;
        boost::system::error_code ignored;
        acceptor.close(ignored);
    }
    throw std::runtime_error(bindFailure(host, port, error));
}

void ConnectionServer::run() {
    if (transport_->stopping) return;
    transport_->accept();
    transport_->io.run();
}

void ConnectionServer::stop() {
    Transport& transport = *transport_;
    transport.stopping = true;
    asio::post(transport.io, [&transport] { transport.drain(); });
}

void ConnectionServer::closeAfterReply() {
    if (currentConnection) currentConnection->closeAfterReply = true;
}

bool ConnectionServer::closingAfterReply() {
    return currentConnection && (currentConnection->closeAfterReply || requestTooLarge());
}

bool ConnectionServer::requestTooLarge() {
    return currentConnection && currentConnection->tooLarge;
}

bool ConnectionServer::puttingOff() { return currentConnection && currentConnection->putOff; }

void ConnectionServer::setBulkRequests(std::function<bool(std::string_view target)> isBulk) {
    transport_->isBulk = std::move(isBulk);
}

ConnectionServer::Processed ConnectionServer::process(const std::string& request,
                                                      RequestFlags flags,
                                                      const std::string& remoteIp, int remotePort,
                                                      const std::string& localIp, int localPort) {
    RequestStream stream(request, remoteIp, remotePort, localIp, localPort);
    // A request refused before its body is looked at (a foreign origin or Host, no Host) must
    // still be told that its connection ends, or its client sends the next request into a
    // closing socket.
    ConnectionState state{flags.bodyLeftUnread, flags.bodyCut, flags.putOff};
    const CurrentConnection current(state);
    bool clientCloses = false;
    const bool answered =
        process_request(stream, flags.last, clientCloses, [](httplib::Request&) {});
    return Processed{stream.takeReply(), !answered || clientCloses || flags.last ||
                                             state.closeAfterReply || state.tooLarge};
}

}  // namespace kobrel::service
