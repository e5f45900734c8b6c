#include "raw-connection.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace kobrel::service::testing {

namespace {

// Only ASCII letters change, so header names can be matched without regard to case.
std::string lowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// A reply parsed from the front of `bytes`, if all of it is there.
std::optional<RawReply> parseReply(const std::string& bytes, bool closed) {
    // Nothing is parsed until the whole head, up to the blank line, has arrived; until then the
    // caller reads more.
    const std::size_t headEnd = bytes.find("\r\n\r\n");
    if (headEnd == std::string::npos) return std::nullopt;
    RawReply reply;
    std::size_t lineStart = 0;
    std::size_t lineEnd = bytes.find("\r\n");
    const std::string statusLine = bytes.substr(0, lineEnd);
    // "HTTP/1.1 200" is 12 characters, and the three status digits sit at offsets 9 to 11.
    if (statusLine.size() < 12 || !statusLine.starts_with("HTTP/1.")) return std::nullopt;
    reply.status = std::stoi(statusLine.substr(9, 3));
    // Lines without a colon are skipped, leading spaces are stripped from values, and names are
    // stored in lower case. A repeated header keeps its last value.
    while (lineEnd < headEnd) {
        lineStart = lineEnd + 2;
        lineEnd = bytes.find("\r\n", lineStart);
        const std::string line = bytes.substr(lineStart, lineEnd - lineStart);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(value.begin());
        reply.headers[lowerCase(line.substr(0, colon))] = value;
    }
    const std::size_t bodyStart = headEnd + 4;
    // An interim answer ("100 Continue") has no body, whatever follows it.
    if (reply.status < 200) return reply;
    // With no length given, the body runs to the end of the stream, so the reply is complete only
    // once the peer has closed.
    const std::string length = reply.header("content-length");
    if (length.empty()) {
        if (!closed) return std::nullopt;
        reply.body = bytes.substr(bodyStart);
        return reply;
    }
    const std::size_t size = std::stoul(length);
    // A body that is still short returns nothing, so readReply goes on reading.
    if (bytes.size() < bodyStart + size) return std::nullopt;
    reply.body = bytes.substr(bodyStart, size);
    return reply;
}

}  // namespace

// A missing header and an empty one both come back as an empty string.
std::string RawReply::header(const std::string& lowerCaseName) const {
    const auto found = headers.find(lowerCaseName);
    return found == headers.end() ? std::string() : found->second;
}

// Parsing with exceptions off gives nlohmann's discarded value for a body that is not valid JSON,
// instead of throwing.
nlohmann::json RawReply::json() const { return nlohmann::json::parse(body, nullptr, false); }

// On any failure fd_ is left at -1. Binding before connect fixes the local address the server will
// see.
RawConnection::RawConnection(int port, const std::string& sourceAddress) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    if (!sourceAddress.empty()) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, sourceAddress.c_str(), &source.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE. Partial
        // writes go round again with the rest of the bytes.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Shutting only the write side lets the server see end of input while replies can still be read.
bool RawConnection::finishSending() { return ::shutdown(fd_, SHUT_WR) == 0; }

// Returns true when it read bytes or saw the close, and false on a timeout or a poll interrupted
// by a signal.
bool RawConnection::receiveSome(std::chrono::steady_clock::time_point deadline) {
    if (peerClosed_) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd entry{fd_, POLLIN, 0};
    // A deadline already past is clamped to 0, so poll only checks and returns at once.
    const int ready = ::poll(&entry, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
    if (ready < 0 && errno == EINTR) return false;
    if (ready <= 0) return false;
    char buffer[16384];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    // Zero means end of stream. Any recv error other than EINTR is also treated as the peer having
    // closed.
    if (n <= 0) {
        if (n < 0 && errno == EINTR) return false;
        peerClosed_ = true;
    } else {
        received_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// Any first byte or a close counts as an answer; nothing is parsed here.
bool RawConnection::answerWithin(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (received_.empty() && !peerClosed_ && std::chrono::steady_clock::now() < deadline)
        receiveSome(deadline);
    return !received_.empty() || peerClosed_;
}

std::optional<RawReply> RawConnection::readReply(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (auto reply = parseReply(received_, peerClosed_)) {
            // The head, its blank line and the body are consumed. An interim reply has an empty
            // body, so only its head is removed.
            const std::size_t used = received_.find("\r\n\r\n") + 4 + reply->body.size();
            received_.erase(0, used);
            return reply;
        }
        if (peerClosed_ || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        receiveSome(deadline);
    }
}

bool RawConnection::closedWithin(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!peerClosed_ && std::chrono::steady_clock::now() < deadline) receiveSome(deadline);
    return peerClosed_;
}

// Each line in extraHeaders must already end in CRLF. The JSON content type and the length are
// added only for a non-empty body, and a blank line then ends the head.
std::string rawRequest(const std::string& method, const std::string& path, int port,
                       const std::string& extraHeaders, const std::string& body) {
    std::string request = method + " " + path +
                          " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" +
                          extraHeaders;
    if (!body.empty()) {
        request +=
            "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\n";
    }
    return request + "\r\n" + body;
}

}  // namespace kobrel::service::testing
