/*
 * Reads accounts through findOne, which appends a WHERE clause to one shared column list and maps
 * the first row to an Account. Each check-then-insert and each password or session change runs
 * inside one database_.transaction call, so the check and the write it guards share a transaction.
 * Sessions store only secretDigest of the token; the raw token goes only to the caller, and
 * lookups digest the presented token to match. clock_ supplies every timestamp, in the same
 * milliseconds that created_at and expires_at hold.
 */
#include "auth/account-store.hpp"

#include "auth/secure-random.hpp"

namespace kobrel::service {

namespace {

// coalesce turns a null email or phone into an empty string, so those Account fields are never
// null; the trailing space lets a WHERE clause be appended directly.
constexpr const char* kAccountColumns =
    "SELECT id, coalesce(email, ''), coalesce(phone, ''), name, created_at FROM users ";

// Column indexes follow kAccountColumns: 0 id, 1 email, 2 phone, 3 name, 4 created_at.
Account accountFromRow(const SqlRow& row) {
    return Account{row.integer(0), row.text(1), row.text(2), row.text(3), row.integer(4)};
}

}  // namespace

std::optional<Account> AccountStore::findOne(const char* where,
                                             const std::vector<SqlValue>& parameters) {
    // Only the first matching row is used; no match answers nothing.
    const auto rows = database_.query(std::string(kAccountColumns) + where, parameters);
    if (rows.empty()) return std::nullopt;
    return accountFromRow(rows.front());
}

std::optional<Account> AccountStore::createWithEmail(const std::string& email,
                                                     const std::string& name,
                                                     const std::string& passwordHash) {
    return database_.transaction([&]() -> std::optional<Account> {
        // A taken address answers nothing instead of inserting a second row with the same email.
        if (findOne("WHERE email = ?", {email})) return std::nullopt;
        database_.execute(
            "INSERT INTO users (email, name, password_hash, created_at) VALUES (?, ?, ?, ?)",
            {email, name, passwordHash, clock_()});
        // Reads the row back by its new id, so the returned Account holds the values as stored.
        return findOne("WHERE id = ?", {database_.lastInsertId()});
    });
}

Account AccountStore::findOrCreateWithPhone(const std::string& phone, const std::string& name) {
    return database_.transaction([&]() -> Account {
        // An existing account is returned unchanged; the given name is not applied to it.
        if (auto existing = findOne("WHERE phone = ?", {phone})) return *existing;
        database_.execute("INSERT INTO users (phone, name, created_at) VALUES (?, ?, ?)",
                          {phone, name, clock_()});
        return *findOne("WHERE id = ?", {database_.lastInsertId()});
    });
}

std::optional<Account> AccountStore::findByEmail(const std::string& email) {
    return findOne("WHERE email = ?", {email});
}

std::optional<std::string> AccountStore::passwordHashOf(std::int64_t accountId) {
    const auto rows = database_.query("SELECT password_hash FROM users WHERE id = ?", {accountId});
    // A null password_hash, as on accounts made by phone, answers nothing, just as a missing
    // account does.
    if (rows.empty() || rows.front().isNull(0)) return std::nullopt;
    return rows.front().text(0);
}

void AccountStore::replacePassword(std::int64_t accountId, const std::string& passwordHash) {
    database_.transaction([&] {
        database_.execute("UPDATE users SET password_hash = ? WHERE id = ?",
                          {passwordHash, accountId});
        // Removing the sessions in the same transaction as the update ends every old token
        // together with the old password.
        database_.execute("DELETE FROM sessions WHERE user_id = ?", {accountId});
    });
}

IssuedToken AccountStore::insertSession(std::int64_t accountId) {
    const std::int64_t now = clock_();
    // Expiry is now plus 30 days in milliseconds: now 1,000 gives 2,592,001,000.
    IssuedToken issued{randomToken(), now + kTokenLifetimeMillis};
    // Lapsed sessions of all accounts are pruned on each issue, before the new row is added.
    database_.execute("DELETE FROM sessions WHERE expires_at <= ?", {now});
    database_.execute(
        "INSERT INTO sessions (token_digest, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)",
        {secretDigest(issued.token), accountId, now, issued.expiresAt});
    return issued;
}

IssuedToken AccountStore::issueToken(std::int64_t accountId) {
    return database_.transaction([&] { return insertSession(accountId); });
}

std::optional<IssuedToken> AccountStore::issueTokenForPassword(std::int64_t accountId,
                                                               const std::string& checkedHash) {
    return database_.transaction([&]() -> std::optional<IssuedToken> {
        // A stored hash that has changed or become null compares unequal, so no token is issued.
        if (passwordHashOf(accountId) != checkedHash) return std::nullopt;
        return insertSession(accountId);
    });
}

std::optional<Account> AccountStore::accountForToken(const std::string& token) {
    if (token.empty()) return std::nullopt;
    // Requires expires_at > now, so a session expiring exactly now is already refused, matching
    // the <= used when pruning.
    return findOne(
        "WHERE id = (SELECT user_id FROM sessions WHERE token_digest = ? AND expires_at > ?)",
        {secretDigest(token), clock_()});
}

int AccountStore::removeExpiredSessions() {
    return database_.execute("DELETE FROM sessions WHERE expires_at <= ?", {clock_()});
}

void AccountStore::markSeen(std::int64_t accountId) {
    database_.execute("UPDATE users SET last_seen_at = ? WHERE id = ?", {clock_(), accountId});
}

}  // namespace kobrel::service
