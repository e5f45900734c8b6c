// The transaction helper: what the caller and the log see when a statement inside one fails.

#include "store/sqlite-database.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>

namespace kobrel::service {
namespace {

// Each test gets its own database file in the temp directory, holding table t with the single key
// 'taken', so any plain insert of that key fails on the primary key.
class SqliteTransaction : public ::testing::Test {
  protected:
    SqliteTransaction()
        : file_(std::filesystem::temp_directory_path() /
                ("kobrel-sqlite-" + std::to_string(std::random_device{}()) + ".sqlite3")),
          database_(file_) {
        database_.executeScript("CREATE TABLE t (k TEXT PRIMARY KEY)");
        database_.execute("INSERT INTO t (k) VALUES ('taken')");
    }
    // Removes the database with its -wal and -shm companions; the error_code overload keeps a
    // missing file from throwing out of the destructor.
    ~SqliteTransaction() override {
        std::error_code ignored;
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file_.string() + suffix, ignored);
    }

    // Row count of t; it starts at 1, the 'taken' row.
    std::int64_t rows() { return database_.query("SELECT count(*) FROM t").front().integer(0); }

    std::filesystem::path file_;
    SqliteDatabase database_;
};

TEST_F(SqliteTransaction, AStatementThatEndsTheTransactionItselfKeepsItsOwnError) {
    // OR ROLLBACK makes SQLite end the transaction before the helper's own ROLLBACK runs.
    try {
        database_.transaction([&] {
            database_.execute("INSERT INTO t (k) VALUES ('new')");
            database_.execute("INSERT OR ROLLBACK INTO t (k) VALUES ('taken')");
        });
        FAIL() << "the duplicate key was accepted";
    } catch (const std::runtime_error& error) {
        // The error must be SQLite's constraint failure, not one raised by the helper's own
        // ROLLBACK after SQLite has already ended the transaction.
        EXPECT_NE(std::string(error.what()).find("UNIQUE constraint failed"), std::string::npos)
            << error.what();
    }
    // 'new' was undone along with the transaction.
    EXPECT_EQ(rows(), 1);
    // A following transaction must still begin and commit, so the helper left no transaction open.
    database_.transaction([&] { database_.execute("INSERT INTO t (k) VALUES ('after')"); });
    EXPECT_EQ(rows(), 2);
}

TEST_F(SqliteTransaction, AFailureInsideTheWorkRollsEverythingBack) {
    // A runtime_error thrown by the work comes out of transaction() after 'new' is rolled back,
    // leaving one row.
    EXPECT_THROW(database_.transaction([&] {
        database_.execute("INSERT INTO t (k) VALUES ('new')");
        throw std::runtime_error("the work failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(rows(), 1);
}

}  // namespace
}  // namespace kobrel::service
