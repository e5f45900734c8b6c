#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/clock.hpp"
#include "store/sqlite-database.hpp"

namespace kobrel::service {

struct Account {
    std::int64_t id = 0;
    std::string email;  // empty when the account has none
    std::string phone;
    std::string name;
    std::int64_t createdAt = 0;  // Unix milliseconds
};

struct IssuedToken {
    std::string token;
    std::int64_t expiresAt = 0;
};

// Accounts and their bearer tokens. Tokens are random and stored only as digests, so a copy of
// the database signs nobody in.
class AccountStore {
  public:
    static constexpr std::int64_t kTokenLifetimeMillis = 30LL * 24 * 3600 * 1000;

    AccountStore(SqliteDatabase& database, Clock clock)
        : database_(database), clock_(std::move(clock)) {}

    // Nothing when the address is taken.
    std::optional<Account> createWithEmail(const std::string& email, const std::string& name,
                                           const std::string& passwordHash);
    // The account of a phone number, created at its first verification.
    Account findOrCreateWithPhone(const std::string& phone, const std::string& name);

    std::optional<Account> findByEmail(const std::string& email);
    std::optional<std::string> passwordHashOf(std::int64_t accountId);
    // Sets a new password and ends every session of the account, in one step.
    void replacePassword(std::int64_t accountId, const std::string& passwordHash);

    IssuedToken issueToken(std::int64_t accountId);
    // A token only while the account's password is still `checkedHash`: checking a password
    // takes long enough for a reset to land meanwhile, and the reset ends the old password's
    // sessions, those still being opened included.
    std::optional<IssuedToken> issueTokenForPassword(std::int64_t accountId,
                                                     const std::string& checkedHash);
    // The account of a valid, unexpired token.
    std::optional<Account> accountForToken(const std::string& token);
    // Deletes the sessions whose tokens have lapsed; answers how many.
    int removeExpiredSessions();
    void markSeen(std::int64_t accountId);

  private:
    // Inside a transaction.
    IssuedToken insertSession(std::int64_t accountId);
    std::optional<Account> findOne(const char* sql, const std::vector<SqlValue>& parameters);

    SqliteDatabase& database_;
    Clock clock_;
};

}  // namespace kobrel::service
