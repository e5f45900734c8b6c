#include "http/connection-server.hpp"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kobrel::service {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// One thread per connection, started when every thread is busy, up to a bound; past it
// connections queue. Threads stay for the next connection until the server stops. A few are
// started up front: starting a thread costs about a millisecond here, and the accept loop waits
// for it.
class ConnectionThreads final : public httplib::TaskQueue {
  public:
    static constexpr std::size_t kStartedUpFront = 8;

    explicit ConnectionThreads(std::size_t maxThreads)
        : maxThreads_(std::max<std::size_t>(1, maxThreads)) {
        std::lock_guard lock(mutex_);
        while (threads_.size() < std::min(kStartedUpFront, maxThreads_))
            threads_.emplace_back([this] { work(); });
    }
    ~ConnectionThreads() override { shutdown(); }
    ConnectionThreads(const ConnectionThreads&) = delete;
    ConnectionThreads& operator=(const ConnectionThreads&) = delete;

    void enqueue(std::function<void()> job) override {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (jobs_.size() > idle_ && threads_.size() < maxThreads_) {
            threads_.emplace_back([this] { work(); });
        } else {
            wake_.notify_one();
        }
    }

    // Runs what is queued (each job closes its socket), then joins every thread.
    void shutdown() override {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            threads.swap(threads_);
        }
        wake_.notify_all();
        for (std::thread& thread : threads) thread.join();
    }

  private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
            --idle_;
            if (jobs_.empty()) return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const std::size_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

int pollFor(int fd, short events, milliseconds wait) {
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready =
            ::poll(&entry, 1, static_cast<int>(std::max<std::int64_t>(0, wait.count())));
        if (ready < 0 && errno == EINTR) continue;
        return ready;
    }
}

milliseconds until(Clock::time_point deadline) {
    return std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
}

void addressOf(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if ((peer ? ::getpeername(fd, raw, &length) : ::getsockname(fd, raw, &length)) != 0) return;
    std::array<char, NI_MAXHOST> host{};
    std::array<char, NI_MAXSERV> service{};
    if (::getnameinfo(raw, length, host.data(), host.size(), service.data(), service.size(),
                      NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host.data();
        port = std::atoi(service.data());
    }
}

// The socket of one connection as httplib reads and writes it, with the connection's limits
// applied to every read and write.
class ConnectionStream final : public httplib::Stream {
  public:
    ConnectionStream(int fd, const ConnectionLimits& limits) : fd_(fd), limits_(limits) {}

    bool is_readable() const override {
        return begin_ < end_ || pollFor(fd_, POLLIN, limits_.readTimeout) > 0;
    }
    bool is_writable() const override { return pollFor(fd_, POLLOUT, limits_.writeTimeout) > 0; }

    ssize_t read(char* out, size_t size) override {
        if (size == 0) return 0;
        if (begin_ == end_) {
            const ssize_t filled = fill();
            if (filled <= 0) return filled;
        }
        const std::size_t n = std::min(size, end_ - begin_);
        std::memcpy(out, buffer_.data() + begin_, n);
        begin_ += n;
        consumed_ += n;
        if (consumed_ > (headDone_ ? limits_.maxFramedBodyBytes : limits_.maxHeadBytes)) {
            tooLarge_ = true;
            return -1;
        }
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* data, size_t size) override {
        if (pollFor(fd_, POLLOUT, limits_.writeTimeout) <= 0) return -1;
        for (;;) {
            const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            return n;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        addressOf(fd_, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        addressOf(fd_, false, ip, port);
    }
    socket_t socket() const override { return fd_; }

    // Waits for the next request to begin; false when none came within the idle timeout or the
    // server is stopping. An end of stream counts as a beginning: reading it ends the loop.
    bool awaitRequest(const std::function<bool()>& stopping) {
        if (begin_ < end_) return true;
        const auto deadline = Clock::now() + limits_.idleTimeout;
        while (!stopping()) {
            const milliseconds left = until(deadline);
            if (left.count() <= 0) return false;
            // In slices, so that a stop is noticed soon.
            const int ready = pollFor(fd_, POLLIN, std::min(left, milliseconds(100)));
            if (ready != 0) return ready > 0;
        }
        return false;
    }

    void beginRequest() {
        deadline_ = Clock::now() + limits_.requestTimeout;
        consumed_ = 0;
        headDone_ = false;
        tooLarge_ = false;
    }
    void headRead() {
        headDone_ = true;
        consumed_ = 0;
    }
    bool tooLarge() const { return tooLarge_; }

    // Ends the connection. When the client may still be sending (a body left unread), its bytes
    // are read and dropped for a moment first: closing with unread bytes makes the kernel reset
    // the connection, and a reset can destroy the answer before the client has read it.
    void close(bool lingering) {
        if (lingering) {
            ::shutdown(fd_, SHUT_WR);
            const auto deadline = Clock::now() + milliseconds(1000);
            std::size_t dropped = 0;
            std::array<char, 16384> scratch{};
            while (dropped < 4 * 1024 * 1024 && pollFor(fd_, POLLIN, until(deadline)) > 0) {
                const ssize_t n = ::recv(fd_, scratch.data(), scratch.size(), 0);
                if (n <= 0) break;
                dropped += static_cast<std::size_t>(n);
            }
        } else {
            ::shutdown(fd_, SHUT_RDWR);
        }
        ::close(fd_);
    }

  private:
    ssize_t fill() {
        const milliseconds left = until(deadline_);
        if (left.count() <= 0) return -1;
        if (pollFor(fd_, POLLIN, std::min(left, limits_.readTimeout)) <= 0) return -1;
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                begin_ = 0;
                end_ = static_cast<std::size_t>(n);
            }
            return n;
        }
    }

    int fd_;
    const ConnectionLimits& limits_;
    std::array<char, 4096> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    Clock::time_point deadline_ = Clock::now();
    std::size_t consumed_ = 0;
    bool headDone_ = false;
    bool tooLarge_ = false;
};

struct ConnectionState {
    ConnectionStream* stream = nullptr;
    bool closeAfterReply = false;
};

// The connection whose request this thread is serving: handlers run on it, synchronously.
thread_local ConnectionState* currentConnection = nullptr;

class CurrentConnection {
  public:
    explicit CurrentConnection(ConnectionState& state) { currentConnection = &state; }
    ~CurrentConnection() { currentConnection = nullptr; }
    CurrentConnection(const CurrentConnection&) = delete;
    CurrentConnection& operator=(const CurrentConnection&) = delete;
};

}  // namespace

ConnectionServer::ConnectionServer(ConnectionLimits limits) : limits_(limits) {
    // Only what httplib advertises in Keep-Alive headers; the loop below applies the limits.
    set_keep_alive_timeout(
        std::max<time_t>(1, std::chrono::ceil<std::chrono::seconds>(limits_.idleTimeout).count()));
    set_keep_alive_max_count(limits_.maxRequestsPerConnection);
    const std::size_t maxThreads = limits_.maxThreads;
    // httplib takes ownership of the queue it is handed and deletes it when listening ends.
    new_task_queue = [maxThreads] {
        return std::make_unique<ConnectionThreads>(maxThreads).release();
    };
}

int ConnectionServer::bindAndListen(const std::string& host, int port) {
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    if (bound <= 0) return -1;
    // Listening again on a listening socket only changes its backlog.
    if (::listen(svr_sock_, SOMAXCONN) != 0) return -1;
    return bound;
}

void ConnectionServer::closeAfterReply() {
    if (currentConnection) currentConnection->closeAfterReply = true;
}

bool ConnectionServer::closingAfterReply() {
    return currentConnection && (currentConnection->closeAfterReply || requestTooLarge());
}

bool ConnectionServer::requestTooLarge() {
    return currentConnection && currentConnection->stream && currentConnection->stream->tooLarge();
}

bool ConnectionServer::process_and_close_socket(socket_t sock) {
    // Heads and bodies go out as separate writes; Nagle's algorithm would hold the second.
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ConnectionStream stream(sock, limits_);
    ConnectionState state{&stream};
    const CurrentConnection current(state);
    bool lingering = false;
    for (std::size_t served = 0; served < limits_.maxRequestsPerConnection; ++served) {
        if (!stream.awaitRequest([this] { return svr_sock_ == INVALID_SOCKET; })) break;
        stream.beginRequest();
        state.closeAfterReply = false;
        bool clientCloses = false;
        const bool last = served + 1 == limits_.maxRequestsPerConnection;
        const bool answered = process_request(stream, last, clientCloses,
                                              [&stream](httplib::Request&) { stream.headRead(); });
        if (state.closeAfterReply || stream.tooLarge()) {
            lingering = answered;
            break;
        }
        if (!answered || clientCloses) break;
    }
    stream.close(lingering);
    return true;
}

}  // namespace kobrel::service
