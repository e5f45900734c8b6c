/*
 * Keeps delivered codes in memory when enabled, logging each one, and returns those sent to one
 * address; deliver and sentTo share the list under one mutex.
 */
#include "auth/code-outbox.hpp"

namespace kobrel::service {

void CodeOutbox::deliver(SentCode sent) {
    if (!enabled_) return;
    if (log_) log_("dev outbox: " + sent.purpose + " code for " + sent.to + ": " + sent.code);
    std::lock_guard lock(mutex_);
    // At kKeptCodes entries the oldest half is dropped, so the list never holds more than 1000.
    if (sent_.size() >= kKeptCodes) sent_.erase(sent_.begin(), sent_.begin() + kKeptCodes / 2);
    sent_.push_back(std::move(sent));
}

std::vector<SentCode> CodeOutbox::sentTo(const std::string& to) const {
    std::lock_guard lock(mutex_);
    std::vector<SentCode> out;
    for (const SentCode& sent : sent_) {
        if (sent.to == to) out.push_back(sent);
    }
    return out;
}

}  // namespace kobrel::service
