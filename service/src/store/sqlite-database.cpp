/*
 * Wraps one SQLite connection. Every public call takes the recursive mutex, and runLocked
 * prepares, binds, steps and finalizes one statement, copying each row into an SqlRow of variants.
 * transaction() takes the same mutex, so statements run from its work reuse the held lock and
 * nothing from other threads interleaves. Failures surface as std::runtime_error carrying SQLite's
 * message.
 */
#include "store/sqlite-database.hpp"

#include <stdexcept>

namespace kobrel::service {

namespace {

// The unique_ptr deleter finalizes the statement on every exit from runLocked, including the
// throws after prepare.
struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

}  // namespace

// A text or NULL value reads as 0; a column past the row's end throws std::out_of_range from at().
std::int64_t SqlRow::integer(std::size_t column) const {
    const SqlValue& value = values_.at(column);
    if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
    return 0;
}

// Integers come back as decimal text and NULL as empty text.
std::string SqlRow::text(std::size_t column) const {
    const SqlValue& value = values_.at(column);
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
    return {};
}

bool SqlRow::isNull(std::size_t column) const {
    return std::holds_alternative<std::nullptr_t>(values_.at(column));
}

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file) {
    const int status = sqlite3_open_v2(
        file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
        nullptr);
    if (status != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even when it fails; its message is then the more
        // precise one, and the handle must still be closed.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(status);
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open " + file.string() + ": " + message);
    }
    // A statement waits up to 5000 ms for a lock held by another connection before reporting busy.
    sqlite3_busy_timeout(db_, 5000);
    // foreign_keys is set per connection and is off by default in SQLite, so the schema's cascades
    // depend on this line.
    executeScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

// sqlite3_close does nothing on a null handle.
SqliteDatabase::~SqliteDatabase() { sqlite3_close(db_); }

// Runs every statement in sql in turn, unlike runLocked, which compiles only the first; it takes
// no parameters.
void SqliteDatabase::executeScript(const std::string& sql) {
    std::lock_guard lock(mutex_);
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("database: " + message);
    }
}

std::vector<SqlRow> SqliteDatabase::query(std::string_view sql,
                                          const std::vector<SqlValue>& parameters) {
    std::lock_guard lock(mutex_);
    return runLocked(sql, parameters);
}

// Returns sqlite3_changes after the statement; for a statement that changes nothing, this still
// reports the last INSERT, UPDATE or DELETE on the connection.
int SqliteDatabase::execute(std::string_view sql, const std::vector<SqlValue>& parameters) {
    std::lock_guard lock(mutex_);
    int changes = 0;
    runLocked(sql, parameters, &changes);
    return changes;
}

// The id belongs to the connection, so it surely names an insert's row only when read under the
// same lock hold as that insert, as inside transaction().
std::int64_t SqliteDatabase::lastInsertId() {
    std::lock_guard lock(mutex_);
    return sqlite3_last_insert_rowid(db_);
}

// A nonzero autocommit means no transaction is open, so nothing is rolled back.
void SqliteDatabase::rollbackAfterFailure() noexcept {
    // Some errors (a full disk, an I/O error, OR ROLLBACK, RAISE(ROLLBACK)) end the transaction
    // inside SQLite; a ROLLBACK then would only fail with "no transaction is active".
    if (sqlite3_get_autocommit(db_)) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::vector<SqlRow> SqliteDatabase::runLocked(std::string_view sql,
                                              const std::vector<SqlValue>& parameters,
                                              int* changes) {
    sqlite3_stmt* raw = nullptr;
    // The tail pointer is nullptr, so any text after the first statement is never run.
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) !=
        SQLITE_OK) {
        throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db_));
    }
    std::unique_ptr<sqlite3_stmt, StatementCloser> statement(raw);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // SQLite numbers its parameters from 1.
        const int index = static_cast<int>(i + 1);
        const SqlValue& value = parameters[i];
        int status = SQLITE_OK;
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            status = sqlite3_bind_int64(raw, index, *number);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            // SQLITE_TRANSIENT makes SQLite keep its own copy of the text.
            status = sqlite3_bind_text(raw, index, text->data(), static_cast<int>(text->size()),
                                       SQLITE_TRANSIENT);
        } else {
            status = sqlite3_bind_null(raw, index);
        }
        if (status != SQLITE_OK)
            throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db_));
    }
    std::vector<SqlRow> rows;
    for (;;) {
        const int status = sqlite3_step(raw);
        if (status == SQLITE_DONE) break;
        if (status != SQLITE_ROW)
            throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db_));
        const int columns = sqlite3_column_count(raw);
        std::vector<SqlValue> values;
        values.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            // INTEGER and NULL keep their types; every other type, REAL and BLOB included, is read
            // as text.
            switch (sqlite3_column_type(raw, c)) {
                case SQLITE_INTEGER:
                    values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(raw, c)));
                    break;
                case SQLITE_NULL:
                    values.emplace_back(nullptr);
                    break;
                default: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
                    // The byte count, read after sqlite3_column_text, keeps embedded zero bytes
                    // within the copied length.
                    values.emplace_back(std::string(
                        text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(raw, c))));
                }
            }
        }
        rows.emplace_back(std::move(values));
    }
    // Read only once the statement is done, so the count covers the finished statement.
    if (changes) *changes = sqlite3_changes(db_);
    return rows;
}

}  // namespace kobrel::service
