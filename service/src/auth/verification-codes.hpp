#pragma once

#include <cstdint>
#include <string>

#include "core/clock.hpp"
#include "store/sqlite-database.hpp"

namespace kobrel::service {

enum class CodePurpose { SmsLogin, PasswordReset };
const char* purposeName(CodePurpose purpose);

enum class CodeCheck { Accepted, Rejected };

struct CodeIssue {
    bool issued = false;
    std::string code;                    // set when issued
    std::int64_t retryAfterSeconds = 0;  // set when refused
};

// Six-digit codes: valid five minutes, good for one use, one send per 60 seconds per address.
// Only the newest code of an address and purpose counts, and five wrong tries spend it. Codes are
// stored as digests keyed by a secret kept with the data (see code-key.hpp), so a code and its
// resend limit survive a restart together.
class VerificationCodes {
  public:
    static constexpr std::int64_t kLifetimeMillis = 5 * 60 * 1000;
    static constexpr std::int64_t kResendMillis = 60 * 1000;
    static constexpr int kMaxFailedAttempts = 5;

    VerificationCodes(SqliteDatabase& database, Clock clock, std::string digestKey);

    CodeIssue issue(const std::string& address, CodePurpose purpose);
    CodeCheck consume(const std::string& address, CodePurpose purpose, const std::string& code);
    // Deletes lapsed codes and send records too old to hold back a resend.
    void removeExpired();

  private:
    SqliteDatabase& database_;
    Clock clock_;
    std::string digestKey_;
};

}  // namespace kobrel::service
