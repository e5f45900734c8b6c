/*
 * Issues and checks one-time codes kept in SQLite: issue enforces a per-address resend gap, stores
 * only a keyed digest of the new code and records the send time, while consume checks a given code
 * against the newest live code and counts wrong tries. Each of issue, consume and removeExpired
 * runs its statements inside one database transaction, with times from the injected clock.
 */
#include "auth/verification-codes.hpp"

#include <sodium.h>

#include <stdexcept>

#include "auth/secure-random.hpp"

namespace kobrel::service {

const char* purposeName(CodePurpose purpose) {
    // Every purpose other than SmsLogin maps to password-reset; this text is what the purpose
    // column holds.
    return purpose == CodePurpose::SmsLogin ? "sms-login" : "password-reset";
}

VerificationCodes::VerificationCodes(SqliteDatabase& database, Clock clock, std::string digestKey)
    : database_(database), clock_(std::move(clock)), digestKey_(std::move(digestKey)) {
    // Refusing an empty key means stored digests are always keyed.
    if (digestKey_.empty()) throw std::invalid_argument("verification codes need a digest key");
}

CodeIssue VerificationCodes::issue(const std::string& address, CodePurpose purpose) {
    const std::int64_t now = clock_();
    return database_.transaction([&]() -> CodeIssue {
        const auto last =
            database_.query("SELECT last_sent_at FROM code_sends WHERE address = ?", {address});
        if (!last.empty()) {
            const std::int64_t waited = now - last.front().integer(0);
            // A negative gap, such as after the clock moved back, does not hold back a send.
            // Example: 20500 ms after the last send, 39500 ms remain, reported as 40 seconds.
            if (waited >= 0 && waited < kResendMillis) {
                return CodeIssue{false, {}, (kResendMillis - waited + 999) / 1000};
            }
        }
        CodeIssue issue{true, randomSixDigitCode(), 0};
        database_.execute("DELETE FROM verification_codes WHERE expires_at <= ?", {now});
        // A new code replaces the older ones of the same address and purpose.
        database_.execute(
            "UPDATE verification_codes SET spent = 1 WHERE address = ? AND purpose = ?",
            {address, std::string(purposeName(purpose))});
        database_.execute(
            "INSERT INTO verification_codes (address, purpose, code_digest, sent_at, expires_at) "
            "VALUES (?, ?, ?, ?, ?)",
            {address, std::string(purposeName(purpose)), secretDigest(issue.code, digestKey_), now,
             now + kLifetimeMillis});
        // The send record is keyed by address alone, so a code for one purpose also delays a code
        // for the other.
        database_.execute(
            "INSERT INTO code_sends (address, last_sent_at) VALUES (?, ?) "
            "ON CONFLICT(address) DO UPDATE SET last_sent_at = excluded.last_sent_at",
            {address, now});
        return issue;
    });
}

CodeCheck VerificationCodes::consume(const std::string& address, CodePurpose purpose,
                                     const std::string& code) {
    const std::int64_t now = clock_();
    return database_.transaction([&]() -> CodeCheck {
        const auto rows = database_.query(
            "SELECT id, code_digest, failed_attempts FROM verification_codes "
            "WHERE address = ? AND purpose = ? AND spent = 0 AND expires_at > ? ORDER BY id DESC "
            "LIMIT 1",
            {address, std::string(purposeName(purpose)), now});
        // No live code, whether never sent, expired, spent or replaced, answers the same as a
        // wrong code.
        if (rows.empty()) return CodeCheck::Rejected;
        const std::int64_t id = rows.front().integer(0);
        const std::string stored = rows.front().text(1);
        const std::string given = secretDigest(code, digestKey_);
        // sodium_memcmp compares in constant time but needs equal lengths, which the size check
        // ensures first.
        const bool matches = stored.size() == given.size() &&
                             sodium_memcmp(stored.data(), given.data(), stored.size()) == 0;
        if (matches) {
            database_.execute("UPDATE verification_codes SET spent = 1 WHERE id = ?", {id});
            return CodeCheck::Accepted;
        }
        const std::int64_t failures = rows.front().integer(2) + 1;
        // The fifth wrong try, failed_attempts 4 becoming 5, also marks the code spent, so later
        // tries find nothing.
        database_.execute(
            "UPDATE verification_codes SET failed_attempts = ?, spent = ? WHERE id = ?",
            {failures, static_cast<std::int64_t>(failures >= kMaxFailedAttempts ? 1 : 0), id});
        return CodeCheck::Rejected;
    });
}

void VerificationCodes::removeExpired() {
    const std::int64_t now = clock_();
    database_.transaction([&] {
        database_.execute("DELETE FROM verification_codes WHERE expires_at <= ?", {now});
        // A send at or before now minus kResendMillis can no longer block issue, so its row can
        // go.
        database_.execute("DELETE FROM code_sends WHERE last_sent_at <= ?", {now - kResendMillis});
    });
}

}  // namespace kobrel::service
