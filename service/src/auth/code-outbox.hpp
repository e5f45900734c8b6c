#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kobrel::service {

struct SentCode {
    std::string to;
    std::string code;
    std::string purpose;
    std::int64_t sentAt = 0;
};

// Where codes go. There is no mail or SMS gateway here: by default codes are dropped; the
// development outbox writes them to the log and keeps them for the loopback test endpoint.
class CodeOutbox {
  public:
    using LogLine = std::function<void(const std::string&)>;

    CodeOutbox(bool enabled, LogLine log) : enabled_(enabled), log_(std::move(log)) {}

    bool enabled() const { return enabled_; }
    void deliver(SentCode sent);
    // The codes sent to one address, oldest first.
    std::vector<SentCode> sentTo(const std::string& to) const;

  private:
    static constexpr std::size_t kKeptCodes = 1000;

    bool enabled_;
    LogLine log_;
    mutable std::mutex mutex_;
    std::vector<SentCode> sent_;
};

}  // namespace kobrel::service
