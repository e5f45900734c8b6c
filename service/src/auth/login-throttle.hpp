#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/clock.hpp"

namespace kobrel::service {

// How many failures a key may have before it waits, and how the wait grows: the first wait
// after the free failures, doubling with every further failure up to the longest.
struct ThrottleRule {
    int freeFailures = 0;
    std::int64_t firstWaitMillis = 0;
    std::int64_t longestWaitMillis = 0;
};

// Throttles password guessing per account and per client address. Keys are the normalised
// address as typed, whether or not an account has it, so that an unknown address is throttled
// exactly like a known one and answers no differently. The longest wait is short, so the owner
// of an account under attack waits a minute, not a day; the attacker gets a guess a minute.
// Held in memory: a restart forgives, which a guesser cannot arrange from outside.
class LoginThrottle {
  public:
    static constexpr ThrottleRule kPerAccount{5, 1000, 60'000};
    // Many people may share an address (and everything local shares 127.0.0.1).
    static constexpr ThrottleRule kPerClient{20, 1000, 60'000};
    // Failures older than this are forgotten.
    static constexpr std::int64_t kForgetMillis = 15 * 60'000;
    // Beyond this many keys per kind the oldest are dropped, so a spray of made-up addresses
    // cannot grow memory without bound.
    static constexpr std::size_t kMaxTracked = 10'000;

    explicit LoginThrottle(Clock clock) : clock_(std::move(clock)) {}

    struct Admission {
        bool admitted = false;
        std::int64_t retryAfterSeconds = 0;  // set when not admitted
    };

    // Admits one attempt or says how long to wait. An admitted attempt counts as a failure at
    // once, so guesses sent in parallel cannot all pass before the first is counted.
    Admission admit(const std::string& account, const std::string& client);
    // The attempt was right: the account starts afresh and the client's count drops back.
    void succeeded(const std::string& account, const std::string& client);

  private:
    struct Failures {
        int count = 0;
        std::int64_t last = 0;
    };
    using Table = std::unordered_map<std::string, Failures>;

    static std::int64_t waitLeft(const Table& table, const std::string& key,
                                 const ThrottleRule& rule, std::int64_t now);
    static void count(Table& table, const std::string& key, std::int64_t now);

    Clock clock_;
    std::mutex mutex_;
    Table accounts_;
    Table clients_;
};

}  // namespace kobrel::service
