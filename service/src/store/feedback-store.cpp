/*
 * Stores one feedback entry, stamped with the clock's current time, and returns its row id.
 */
#include "store/feedback-store.hpp"

namespace kobrel::service {

std::int64_t FeedbackStore::add(const FeedbackEntry& entry) {
    // The transaction holds the connection lock across the insert and lastInsertId, so another
    // thread's insert cannot change the id read back.
    return database_.transaction([&] {
        database_.execute(
            "INSERT INTO feedback (user_id, category, message, app_version, platform, user_agent, "
            "created_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {entry.accountId, entry.category, entry.message, entry.appVersion, entry.platform,
             entry.userAgent, clock_()});
        return database_.lastInsertId();
    });
}

}  // namespace kobrel::service
