#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kobrel::service {

struct FramingLimits {
    std::size_t maxHeadBytes = 64 * 1024;
    // The most a body may hold once its chunks are taken apart.
    std::size_t maxBodyBytes = 256 * 1024;
    // Bytes of a body as framed on the wire (chunk sizes included).
    std::size_t maxFramedBodyBytes = 1024 * 1024;
};

// One request, ready for the router: a head the router cannot read two ways, and the body.
struct FramedRequest {
    // The head as the router gets it, ending in an empty line. A chunked body arrives here
    // counted: the head names its length instead of its chunks. Ranges are taken out (the API
    // answers every body whole), and so is an Expect that was already answered or that came with
    // HTTP/1.0, which has no interim answers.
    std::string head;
    std::string body;
    // The client asked to be told before it sends its body: "100 Continue" is due.
    bool continueWanted = false;
    // Part of what the client sends was left unread (a body no route takes, one framed in a way
    // the router refuses, or one cut at a limit): after the answer the connection must end.
    bool bodyLeftUnread = false;
    // The body ran past a limit and was cut there.
    bool bodyCut = false;
};

// Finds where one request ends in the bytes of a connection, strictly: a line folded onto the
// one before, a header line without a colon, a stray CR or LF, a chunk not closed by CRLF, a
// transfer coding in an HTTP/1.0 request or a POST that says nothing of its length is refused at
// once rather than read some way a proxy in front, or the next request, might read differently.
// Pure: no I/O.
class RequestFramer {
  public:
    enum class State { NeedMore, HeadDone, Ready, Refused };

    explicit RequestFramer(FramingLimits limits) : limits_(limits) {}

    // Takes what belongs to the current request from the front of `input` and answers how many
    // bytes it took; the rest is the next request's. Call again with more bytes while NeedMore
    // (or HeadDone: the head is complete and its body is on its way).
    std::size_t feed(std::string_view input);
    State state() const { return state_; }

    // Once Ready: the request. Resets the framer for the next one.
    FramedRequest take();
    // Once Refused: the status and the (Chinese) reason.
    int refusalStatus() const { return refusalStatus_; }
    const std::string& refusalReason() const { return refusalReason_; }
    // Whether any byte of a request has arrived since the last one was taken.
    bool started() const { return started_; }
    // Once HeadDone: the client waits for "100 Continue" before it sends the body.
    bool continueWanted() const { return request_.continueWanted; }

  private:
    enum class Phase { Head, Length, ChunkSize, ChunkData, ChunkEnd, Trailers, Done };

    std::size_t feedHead(std::string_view input);
    void finishHead();
    std::size_t feedBody(std::string_view input);
    bool takeLine(std::string_view input, std::size_t& used, std::string& line,
                  std::size_t maxLine);
    void refuse(int status, std::string reason);
    void ready(bool cut);
    bool countFramed(std::size_t bytes);

    FramingLimits limits_;
    State state_ = State::NeedMore;
    Phase phase_ = Phase::Head;
    bool started_ = false;
    std::string raw_;  // the head so far, or the current chunk-size or trailer line
    FramedRequest request_;
    std::size_t remaining_ = 0;
    std::size_t framed_ = 0;
    std::size_t trailerBytes_ = 0;
    int refusalStatus_ = 0;
    std::string refusalReason_;
};

}  // namespace kobrel::service
