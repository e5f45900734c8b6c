/*
 * Declares a feedback entry and the store that writes it to the feedback table through a shared
 * database, stamping each row with the injected clock.
 */
#pragma once

#include <cstdint>
#include <string>

#include "core/clock.hpp"
#include "store/sqlite-database.hpp"

namespace kobrel::service {

struct FeedbackEntry {
    std::int64_t accountId = 0;
    std::string category;
    std::string message;
    std::string appVersion;
    std::string platform;
    std::string userAgent;
};

class FeedbackStore {
  public:
    // Keeps a reference, so the database must outlive the store.
    FeedbackStore(SqliteDatabase& database, Clock clock)
        : database_(database), clock_(std::move(clock)) {}

    // Answers the new entry's id.
    std::int64_t add(const FeedbackEntry& entry);

  private:
    SqliteDatabase& database_;
    Clock clock_;
};

}  // namespace kobrel::service
