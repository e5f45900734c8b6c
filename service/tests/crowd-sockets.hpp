#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace kobrel::service::testing {

// Many connections to 127.0.0.1:port that each misbehave the same way, for the crowd tests and
// the benchmark.
enum class CrowdKind {
    Idle,          // connects and sends nothing
    HalfSentHead,  // sends half a request head and then a byte now and then
    SlowBody,      // sends a head announcing a body and then a byte now and then
    SlowReader,    // sends a whole request for a large answer and reads it barely at all
};

class Crowd {
  public:
    // `request` is the whole request a slow reader sends (ignored by the other kinds).
    Crowd(CrowdKind kind, std::size_t count, int port, const std::string& request = {});
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // One more byte from each connection (of a head or a body), or a little reading by each slow
    // reader. Connections the server has closed are left alone.
    void trickle();
    std::size_t connected() const;
    // Waits until every connection has its answer begun (without taking any of it) and answers
    // whether each begins with `statusLine`. Until then the server may not be holding it yet.
    bool answersBegin(const std::string& statusLine, std::chrono::milliseconds within) const;

  private:
    CrowdKind kind_;
    std::vector<int> fds_;
};

}  // namespace kobrel::service::testing
