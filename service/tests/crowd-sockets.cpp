/*
 * Opens many loopback TCP connections that each misbehave in the same way, and lets a test drive
 * them. The constructor builds the opening bytes for the kind once and sends them on every
 * connection that succeeds. Connections that fail to connect are skipped, so connected() can fall
 * short of the count asked for. trickle advances each connection by one byte sent or up to 64
 * bytes read. answersBegin peeks at each connection's first bytes without taking them. The Crowd
 * owns the descriptors and closes them in its destructor.
 */
#include "crowd-sockets.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace kobrel::service::testing {

namespace {

int connectTo(int port, bool smallWindow) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (smallWindow) {
        // Set before connecting, so that the window the server sees is small from the start.
        const int bytes = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string openingBytes(CrowdKind kind, int port, const std::string& request) {
    const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    switch (kind) {
        case CrowdKind::Idle:
            return {};
        case CrowdKind::HalfSentHead:
            // The head stops inside a header value with no line ending, so each byte trickle adds
            // only lengthens that header, and the request never completes.
            return "GET /api/health HTTP/1.1\r\n" + host + "X-Slow: ";
        case CrowdKind::SlowBody:
            // The head announces 100000 body bytes but only one follows, so the server is left
            // waiting for the rest.
            return "POST /api/auth/login HTTP/1.1\r\n" + host +
                   "Content-Type: application/json\r\nContent-Length: 100000\r\n\r\n{";
        case CrowdKind::SlowReader:
            return request;
    }
    return {};
}

}  // namespace

Crowd::Crowd(CrowdKind kind, std::size_t count, int port, const std::string& request)
    : kind_(kind) {
    const std::string opening = openingBytes(kind, port, request);
    for (std::size_t i = 0; i < count; ++i) {
        const int fd = connectTo(port, kind == CrowdKind::SlowReader);
        if (fd < 0) continue;
        if (!opening.empty()) sendAll(fd, opening);
        fds_.push_back(fd);
    }
}

Crowd::~Crowd() {
    for (const int fd : fds_) ::close(fd);
}

void Crowd::trickle() {
    std::array<char, 64> scratch{};
    for (const int fd : fds_) {
        if (kind_ == CrowdKind::SlowReader) {
            (void)!::recv(fd, scratch.data(), scratch.size(), MSG_DONTWAIT);
        } else if (kind_ != CrowdKind::Idle) {
            sendAll(fd, "a");
        }
    }
}

std::size_t Crowd::connected() const { return fds_.size(); }

bool Crowd::answersBegin(const std::string& statusLine, std::chrono::milliseconds within) const {
    const auto deadline = std::chrono::steady_clock::now() + within;
    std::string start(statusLine.size(), '\0');
    for (const int fd : fds_) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd ready{fd, POLLIN, 0};
            // A timeout or an interrupted poll loops back, and the deadline check above ends the
            // wait.
            if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
            // MSG_PEEK leaves the bytes for the reader, and MSG_WAITALL asks for the whole
            // status-line length. A short peek retries until the deadline, while a closed or
            // failed socket answers false.
            const ssize_t n = ::recv(fd, start.data(), start.size(), MSG_PEEK | MSG_WAITALL);
            if (n == static_cast<ssize_t>(start.size())) break;
            if (n <= 0) return false;
        }
        if (start != statusLine) return false;
    }
    return true;
}

}  // namespace kobrel::service::testing
