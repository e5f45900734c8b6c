/*
 * Counts failed sign-in attempts in two in-memory tables, one keyed by account and one by client,
 * each entry holding a count and the time of the last failure. admit reads both tables through
 * waitLeft under the mutex and, when neither asks for a wait, counts the attempt in both through
 * count; succeeded then takes that count back.
 */
#include "auth/login-throttle.hpp"

#include <algorithm>

namespace kobrel::service {

std::int64_t LoginThrottle::waitLeft(const Table& table, const std::string& key,
                                     const ThrottleRule& rule, std::int64_t now) {
    const auto found = table.find(key);
    if (found == table.end()) return 0;
    const Failures& failures = found->second;
    if (now - failures.last >= kForgetMillis || failures.count < rule.freeFailures) return 0;
    const int doublings = std::min(failures.count - rule.freeFailures, 30);
    // Per-account example: count 5 waits 1000 ms after the last failure, 6 waits 2000, and 11
    // would wait 64000 but is capped at 60000; doublings stop at 30 so the shift stays in range.
    const std::int64_t wait = std::min(rule.firstWaitMillis << doublings, rule.longestWaitMillis);
    return std::max<std::int64_t>(0, failures.last + wait - now);
}

void LoginThrottle::count(Table& table, const std::string& key, std::int64_t now) {
    auto found = table.find(key);
    if (found == table.end()) {
        if (table.size() >= kMaxTracked) {
            std::erase_if(table, [now](const auto& entry) {
                return now - entry.second.last >= kForgetMillis;
            });
        }
        // Still full after the sweep: the entry with the oldest last failure is evicted, found by
        // a linear scan.
        if (table.size() >= kMaxTracked) {
            table.erase(std::min_element(
                table.begin(), table.end(),
                [](const auto& a, const auto& b) { return a.second.last < b.second.last; }));
        }
        found = table.emplace(key, Failures{}).first;
    }
    Failures& failures = found->second;
    if (now - failures.last >= kForgetMillis) failures.count = 0;
    ++failures.count;
    failures.last = now;
}

LoginThrottle::Admission LoginThrottle::admit(const std::string& account,
                                              const std::string& client) {
    const std::int64_t now = clock_();
    std::lock_guard lock(mutex_);
    const std::int64_t wait = std::max(waitLeft(accounts_, account, kPerAccount, now),
                                       waitLeft(clients_, client, kPerClient, now));
    // Rounded up to whole seconds, so 1500 ms left reads as 2; a refused attempt is not counted
    // and so does not lengthen the wait.
    if (wait > 0) return Admission{false, (wait + 999) / 1000};
    count(accounts_, account, now);
    count(clients_, client, now);
    return Admission{true, 0};
}

void LoginThrottle::succeeded(const std::string& account, const std::string& client) {
    std::lock_guard lock(mutex_);
    accounts_.erase(account);
    if (const auto found = clients_.find(client); found != clients_.end()) {
        // Only the failure this attempt's admit added is taken back; the client's other failures
        // stay.
        if (--found->second.count <= 0) clients_.erase(found);
    }
}

}  // namespace kobrel::service
