#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kobrel::service {

// Values are always bound, never spliced into SQL text.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;

class SqlRow {
  public:
    explicit SqlRow(std::vector<SqlValue> values) : values_(std::move(values)) {}
    std::int64_t integer(std::size_t column) const;
    std::string text(std::size_t column) const;
    bool isNull(std::size_t column) const;

  private:
    std::vector<SqlValue> values_;
};

// One connection shared by the request threads; every statement runs under its lock. The
// database is small and its statements are short, so one writer is plenty.
class SqliteDatabase {
  public:
    explicit SqliteDatabase(const std::filesystem::path& file);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    void executeScript(const std::string& sql);
    // Runs one statement; answers its rows.
    std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& parameters = {});
    // Runs one statement; answers the number of rows it changed.
    int execute(std::string_view sql, const std::vector<SqlValue>& parameters = {});
    std::int64_t lastInsertId();

    // Runs `work` inside one transaction under the lock (rolled back when it throws).
    template <typename Work>
    auto transaction(Work&& work) {
        std::lock_guard lock(mutex_);
        runLocked("BEGIN IMMEDIATE", {});
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                runLocked("COMMIT", {});
            } else {
                auto result = work();
                runLocked("COMMIT", {});
                return result;
            }
        } catch (...) {
            rollbackAfterFailure();
            throw;
        }
    }

  private:
    // Ends a failed transaction if SQLite has not already done so. The failure that got here is
    // the one worth reporting, so a failing ROLLBACK never replaces it.
    void rollbackAfterFailure() noexcept;
    std::vector<SqlRow> runLocked(std::string_view sql, const std::vector<SqlValue>& parameters,
                                  int* changes = nullptr);

    std::recursive_mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace kobrel::service
