#include "http/request-framer.hpp"

#include <algorithm>
#include <vector>

namespace kobrel::service {

namespace {

constexpr std::size_t kMaxChunkLineBytes = 4096;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == y; });
}

bool isTokenChar(char c) {
    if (c >= '0' && c <= '9') return true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool hasStrayByte(std::string_view line) {
    return line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// "METHOD target HTTP/1.x", one space apart, nothing else.
bool isRequestLine(std::string_view line) {
    const std::size_t first = line.find(' ');
    if (first == std::string_view::npos) return false;
    const std::size_t second = line.find(' ', first + 1);
    if (second == std::string_view::npos || second == first + 1) return false;
    const std::string_view target = line.substr(first + 1, second - first - 1);
    const std::string_view version = line.substr(second + 1);
    const bool controlFree = std::none_of(target.begin(), target.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x21 || c == 0x7f;
    });
    return isToken(line.substr(0, first)) && controlFree &&
           (version == "HTTP/1.1" || version == "HTTP/1.0");
}

struct HeaderLine {
    std::string_view name;
    std::string_view value;
};

// A header line as the router would read it, or nothing when it could be read more than one way.
bool parseHeaderLine(std::string_view line, HeaderLine& out) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) return false;
    out = HeaderLine{line.substr(0, colon), trimmed(line.substr(colon + 1))};
    return true;
}

bool isDecimalLength(std::string_view text) {
    return !text.empty() && text.size() <= 12 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The size of a chunk-size line ("1a", "1a;name=value"), or -1.
long long chunkSize(std::string_view line) {
    long long size = 0;
    std::size_t digits = 0;
    while (digits < line.size() && hexValue(line[digits]) >= 0) {
        if (digits == 8) return -1;
        size = size * 16 + hexValue(line[digits]);
        ++digits;
    }
    if (digits == 0) return -1;
    const std::string_view rest = trimmed(line.substr(digits));
    if (!rest.empty() && rest.front() != ';') return -1;
    return size;
}

}  // namespace

std::size_t RequestFramer::feed(std::string_view input) {
    std::size_t used = 0;
    while (used < input.size() && (state_ == State::NeedMore || state_ == State::HeadDone)) {
        used += phase_ == Phase::Head ? feedHead(input.substr(used)) : feedBody(input.substr(used));
    }
    return used;
}

std::size_t RequestFramer::feedHead(std::string_view input) {
    std::size_t skipped = 0;
    // Stray line ends between requests are tolerated, as clients have long sent them after a
    // body.
    if (raw_.empty()) {
        while (skipped < input.size() && (input[skipped] == '\r' || input[skipped] == '\n'))
            ++skipped;
        input.remove_prefix(skipped);
        if (input.empty()) return skipped;
    }
    started_ = true;
    const std::size_t before = raw_.size();
    const std::size_t searchFrom = before < 3 ? 0 : before - 3;
    raw_.append(input);
    const std::size_t end = raw_.find("\r\n\r\n", searchFrom);
    // A head whose lines end in LF alone never holds the CRLF CRLF that ends it: without this it
    // would wait, unanswered, for its deadline.
    const std::size_t scanEnd = end == std::string::npos ? raw_.size() : end;
    for (std::size_t i = std::max<std::size_t>(before, 1); i < scanEnd; ++i) {
        if (raw_[i] == '\n' && raw_[i - 1] != '\r') {
            refuse(400, raw_.find('\n') == i ? "请求行无效" : "请求头格式无效");
            return skipped + input.size();
        }
    }
    if (end == std::string::npos) {
        if (raw_.size() > limits_.maxHeadBytes) refuse(431, "请求头过大");
        return skipped + input.size();
    }
    const std::size_t headBytes = end + 4;
    if (headBytes > limits_.maxHeadBytes) {
        refuse(431, "请求头过大");
        return skipped + input.size();
    }
    const std::size_t bodyBytes = raw_.size() - headBytes;
    raw_.resize(headBytes);
    finishHead();
    return skipped + input.size() - bodyBytes;
}

void RequestFramer::finishHead() {
    std::vector<std::string_view> lines;
    const std::string_view head(raw_.data(), raw_.size() - 4);
    for (std::size_t at = 0; at <= head.size();) {
        const std::size_t next = std::min(head.find("\r\n", at), head.size());
        lines.push_back(head.substr(at, next - at));
        at = next + 2;
    }
    if (hasStrayByte(lines.front()) || !isRequestLine(lines.front())) {
        refuse(400, "请求行无效");
        return;
    }
    const std::string_view method = lines.front().substr(0, lines.front().find(' '));
    const bool http11 = lines.front().ends_with(" HTTP/1.1");

    std::string kept(lines.front());
    kept += "\r\n";
    std::vector<std::string_view> lengths;
    std::vector<std::string_view> codings;
    bool expectsContinue = false;
    bool refusedUnread = false;
    std::string continueLine;
    std::string codingLines;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.front() == ' ' || line.front() == '\t') {
            refuse(400, "请求头不能折行");
            return;
        }
        HeaderLine header;
        if (hasStrayByte(line) || !parseHeaderLine(line, header)) {
            refuse(400, "请求头格式无效");
            return;
        }
        // The API answers every body whole: a range would only have the router build a
        // multipart answer of many copies in memory.
        if (sameLetters(header.name, "range") || sameLetters(header.name, "if-range")) continue;
        if (sameLetters(header.name, "expect") && sameLetters(header.value, "100-continue")) {
            // HTTP/1.0 has no interim answers: its client would take "100 Continue" for the
            // answer, so the expectation is dropped and the body simply waited for.
            if (http11) {
                expectsContinue = true;
                continueLine = std::string(line) + "\r\n";
            }
            continue;
        }
        // The router drops a header without a value, and would then answer the request as one
        // without a body, with success where an empty body is allowed.
        const bool framing = sameLetters(header.name, "transfer-encoding") ||
                             sameLetters(header.name, "content-length");
        if (framing && header.value.empty()) {
            refuse(400, sameLetters(header.name, "content-length") ? "请求内容的长度无效"
                                                                   : "请求内容的分块方式无效");
            return;
        }
        if (sameLetters(header.name, "transfer-encoding")) {
            codings.push_back(header.value);
            codingLines += std::string(line) + "\r\n";
            continue;
        }
        if (sameLetters(header.name, "content-length")) lengths.push_back(header.value);
        // Bodies the router refuses from their head alone (compressed, or multipart forms) are
        // left unsent: the answer comes without waiting for them.
        if ((sameLetters(header.name, "content-encoding") &&
             !sameLetters(header.value, "identity")) ||
            (sameLetters(header.name, "content-type") &&
             header.value.starts_with("multipart/form-data"))) {
            refusedUnread = true;
        }
        kept += line;
        kept += "\r\n";
    }

    // HTTP/1.0 has no transfer codings: whatever passed such a request on (a proxy that speaks
    // only 1.0 among them) may have framed its body by the length, or by the end of the
    // connection, where the router would read chunks.
    if (!http11 && !codings.empty()) {
        refuse(400, "请求内容的分块方式无效");
        return;
    }

    const bool announcesBody = !codings.empty() || !lengths.empty();
    const bool chunked =
        codings.size() == 1 && lengths.empty() && sameLetters(codings[0], "chunked");
    const bool counted = codings.empty() && lengths.size() == 1 && isDecimalLength(lengths[0]);
    const unsigned long long length = counted ? std::stoull(std::string(lengths[0])) : 0;

    if (!announcesBody && method == "POST") {
        refuse(400, "请求缺少内容长度");
        return;
    }
    // Bodies only POST routes take, framed one way only and within the limit, are read; anything
    // else goes to the router as it came, unread, for the router to refuse or ignore.
    if (announcesBody && (method != "POST" || (!chunked && !counted) ||
                          length > limits_.maxBodyBytes || refusedUnread)) {
        request_.head = kept + codingLines + continueLine;
        request_.bodyLeftUnread = true;
        raw_.clear();
        ready(false);
        return;
    }
    request_.head = std::move(kept);
    raw_.clear();
    if (chunked) {
        request_.continueWanted = expectsContinue;
        phase_ = Phase::ChunkSize;
        state_ = State::HeadDone;
    } else if (length > 0) {
        request_.continueWanted = expectsContinue;
        remaining_ = length;
        phase_ = Phase::Length;
        state_ = State::HeadDone;
    } else {
        ready(false);
    }
}

std::size_t RequestFramer::feedBody(std::string_view input) {
    std::size_t used = 0;
    std::string line;
    switch (phase_) {
        case Phase::Length: {
            used = std::min(remaining_, input.size());
            request_.body.append(input.substr(0, used));
            remaining_ -= used;
            if (remaining_ == 0) ready(false);
            return used;
        }
        case Phase::ChunkSize: {
            if (!takeLine(input, used, line, kMaxChunkLineBytes)) return used;
            if (!countFramed(line.size() + 2)) return used;
            const long long size = chunkSize(line);
            if (size < 0) {
                refuse(400, "分块长度无效");
            } else if (size == 0) {
                phase_ = Phase::Trailers;
            } else if (request_.body.size() + static_cast<std::size_t>(size) >
                       limits_.maxBodyBytes) {
                ready(true);
            } else {
                remaining_ = static_cast<std::size_t>(size);
                phase_ = Phase::ChunkData;
            }
            return used;
        }
        case Phase::ChunkData: {
            used = std::min(remaining_, input.size());
            if (!countFramed(used)) return used;
            request_.body.append(input.substr(0, used));
            remaining_ -= used;
            if (remaining_ == 0) phase_ = Phase::ChunkEnd;
            return used;
        }
        case Phase::ChunkEnd: {
            // Each chunk's data ends in CRLF; anything else there would let the rest of the
            // body be read as a request of its own.
            const std::string_view expected = "\r\n";
            while (used < input.size() && raw_.size() < 2) {
                raw_ += input[used++];
                if (!expected.starts_with(raw_)) {
                    refuse(400, "分块结尾无效");
                    return used;
                }
            }
            if (raw_.size() == 2) {
                raw_.clear();
                if (countFramed(2)) phase_ = Phase::ChunkSize;
            }
            return used;
        }
        case Phase::Trailers: {
            if (!takeLine(input, used, line, limits_.maxHeadBytes)) return used;
            trailerBytes_ += line.size() + 2;
            HeaderLine header;
            if (line.empty()) {
                ready(false);
            } else if (trailerBytes_ > limits_.maxHeadBytes) {
                refuse(431, "请求头过大");
            } else if (line.front() == ' ' || line.front() == '\t' ||
                       !parseHeaderLine(line, header)) {
                refuse(400, "请求头格式无效");
            }
            return used;
        }
        case Phase::Head:
        case Phase::Done:
            break;
    }
    return input.size();
}

bool RequestFramer::takeLine(std::string_view input, std::size_t& used, std::string& line,
                             std::size_t maxLine) {
    const std::size_t newline = input.find('\n');
    const std::size_t take = newline == std::string_view::npos ? input.size() : newline + 1;
    raw_.append(input.substr(0, take));
    used = take;
    if (newline == std::string_view::npos) {
        if (raw_.size() > maxLine) refuse(400, "分块长度无效");
        return false;
    }
    if (raw_.size() < 2 || raw_[raw_.size() - 2] != '\r' || raw_.find('\r') != raw_.size() - 2) {
        refuse(400, "换行符无效");
        return false;
    }
    line = raw_.substr(0, raw_.size() - 2);
    raw_.clear();
    return true;
}

bool RequestFramer::countFramed(std::size_t bytes) {
    framed_ += bytes;
    if (framed_ <= limits_.maxFramedBodyBytes) return true;
    ready(true);
    return false;
}

void RequestFramer::refuse(int status, std::string reason) {
    state_ = State::Refused;
    phase_ = Phase::Done;
    refusalStatus_ = status;
    refusalReason_ = std::move(reason);
}

void RequestFramer::ready(bool cut) {
    if (phase_ != Phase::Head && phase_ != Phase::Length && !request_.bodyLeftUnread) {
        // A chunked body goes on counted; one that was cut is marked as such for the route.
        request_.head += "Content-Length: " + std::to_string(request_.body.size()) + "\r\n";
    }
    request_.head += "\r\n";
    request_.bodyCut = cut;
    if (cut) request_.bodyLeftUnread = true;
    state_ = State::Ready;
    phase_ = Phase::Done;
}

FramedRequest RequestFramer::take() {
    FramedRequest taken = std::move(request_);
    *this = RequestFramer(limits_);
    return taken;
}

}  // namespace kobrel::service
