/*
 * Registers the sign-in routes: email and password login, email signup, login by SMS code, and
 * resetting a password with an emailed six-digit code. Each handler parses the JSON body and
 * passes its fields through the checked helpers, which throw ApiError with the message the client
 * shows. It then works through the accounts, throttle, codes, hasher and outbox held in
 * RouteContext. Every successful sign-in ends in signedIn, which marks the account seen and
 * returns the token, the user and the expiry. Codes go out through sendCode and are spent by the
 * route that verifies them.
 */
#include "auth/secure-random.hpp"
#include "core/input-rules.hpp"
#include "http/api-error.hpp"
#include "http/json-body.hpp"
#include "http/route-context.hpp"

namespace kobrel::service {

namespace {

using nlohmann::json;

constexpr std::size_t kMinPasswordLength = 6;
constexpr std::size_t kMaxPasswordLength = 128;
constexpr std::size_t kMaxNameLength = 32;
// Counted in bytes of the normalized address, unlike the other limits here, which count UTF-16
// units.
constexpr std::size_t kMaxEmailBytes = 254;

std::string checkedEmail(const JsonBody& body) {
    const std::string email = normalizeEmail(body.requiredText("email", "邮箱"));
    // Addresses end up in the log and in other people's screens.
    if (hasControlCharacters(email)) throw ApiError::validation("邮箱地址不能包含控制字符");
    if (!isValidEmail(email)) throw ApiError::validation("请输入有效的邮箱地址");
    // Length is checked last, so an address that is both malformed and long is reported as
    // malformed.
    if (email.size() > kMaxEmailBytes) throw ApiError::validation("邮箱地址过长");
    return email;
}

// Checked as sent, with no trimming, and returned unchanged, since the same string is the key for
// codes and for the account.
std::string checkedPhone(const JsonBody& body) {
    const std::string phone = body.requiredText("phone", "手机号");
    if (!isValidPhone(phone)) throw ApiError::validation("请输入正确的11位手机号。");
    return phone;
}

// Passwords are used exactly as typed: never trimmed.
std::string checkedNewPassword(const JsonBody& body) {
    const std::string password = body.requiredText("password", "密码");
    const std::size_t length = utf16Length(password);
    if (length < kMinPasswordLength) throw ApiError::validation("密码至少 6 位。");
    if (length > kMaxPasswordLength) throw ApiError::validation("密码不能超过 128 位。");
    return password;
}

std::string checkedName(const JsonBody& body) {
    // A missing name becomes an empty string before the checks. Trimming comes first, so blanks
    // around the name neither count toward the limit nor reach storage.
    const std::string name = trimBlanks(body.optionalText("name", "昵称").value_or(""));
    // All three refusals share one message.
    if (hasControlCharacters(name) || hasDirectionControls(name) || isZeroWidthOnly(name))
        throw ApiError::validation("昵称不能包含控制字符。");
    if (utf16Length(name) > kMaxNameLength) throw ApiError::validation("昵称不能超过 32 个字符。");
    return name;
}

void requireSms(const RouteContext& context) {
    // The SMS routes call this before parsing the body, so while SMS is off, every request gets
    // the 403, even a malformed one.
    if (!context.config.sms)
        throw ApiError(403, "SMS_DISABLED", "短信服务暂未开通，请使用邮箱登录。");
}

json signedIn(RouteContext& context, const Account& account, const IssuedToken& issued) {
    context.accounts.markSeen(account.id);
    return json{{"token", issued.token},
                {"user", accountJson(account)},
                {"expiresAt", isoTimestamp(issued.expiresAt)}};
}

// The code reaches the outbox only when the store has actually issued one. A refusal carries the
// wait only in its message; no Retry-After header is set here, unlike in login.
void sendCode(RouteContext& context, const std::string& address, CodePurpose purpose) {
    const CodeIssue issue = context.codes.issue(address, purpose);
    if (!issue.issued) {
        throw ApiError(
            429, "RATE_LIMITED",
            "验证码发送过于频繁，请 " + std::to_string(issue.retryAfterSeconds) + " 秒后再试。");
    }
    context.outbox.deliver(
        SentCode{address, issue.code, purposeName(purpose), context.config.clock()});
}

// Issues a fresh token with no password condition. Signup and SMS login use it.
json signedIn(RouteContext& context, const Account& account) {
    return signedIn(context, account, context.accounts.issueToken(account.id));
}

// Integer division drops any leftover milliseconds from both values.
json codeSentReply() {
    return json{{"ok", true},
                {"expiresInSeconds", VerificationCodes::kLifetimeMillis / 1000},
                {"resendAfterSeconds", VerificationCodes::kResendMillis / 1000}};
}

// A wrong code and an expired one get the same reply.
ApiError invalidCode() { return ApiError(400, "INVALID_CODE", "验证码错误或已过期，请重新获取。"); }

}  // namespace

void registerAuthRoutes(httplib::Server& server, RouteContext& context) {
    server.Post(
        "/api/auth/login",
        guardedWithBody(context, [&context](const httplib::Request& req, const std::string& content,
                                            httplib::Response& res) {
            const JsonBody body = JsonBody::parse(content);
            const std::string email = checkedEmail(body);
            // Taken as typed with no length rules, unlike checkedNewPassword, so passwords set
            // under any past limits can still be checked.
            const std::string password = body.requiredText("password", "密码");
            // Before the lookup, keyed by the address as typed: unknown and known
            // addresses are throttled alike and still take the same time when admitted.
            const LoginThrottle::Admission admission =
                context.throttle.admit(email, req.remote_addr);
            if (!admission.admitted) {
                res.set_header("Retry-After", std::to_string(admission.retryAfterSeconds));
                throw ApiError(429, "RATE_LIMITED",
                               "登录尝试过于频繁，请 " +
                                   std::to_string(admission.retryAfterSeconds) + " 秒后再试。");
            }
            const std::optional<Account> account = context.accounts.findByEmail(email);
            const std::optional<std::string> hash =
                account ? context.accounts.passwordHashOf(account->id) : std::nullopt;
            // An unknown address, or an account with no password hash, still runs the password
            // through the hasher. It then gets the same status, code and message as a wrong
            // password, so the reply does not tell the cases apart.
            if (!hash) {
                context.hasher.verifyDummy(password);
                throw ApiError(401, "INVALID_CREDENTIALS", "邮箱或密码错误。");
            }
            // Built once and thrown for both a wrong password and a token refused after a reset.
            const ApiError wrong(401, "INVALID_CREDENTIALS", "邮箱或密码错误。");
            if (!context.hasher.verify(*hash, password)) throw wrong;
            // The password was right when checked; a reset since then makes it wrong.
            const std::optional<IssuedToken> issued =
                context.accounts.issueTokenForPassword(account->id, *hash);
            if (!issued) throw wrong;
            // Reported to the throttle only after a token exists; a failed attempt never reaches
            // this call.
            context.throttle.succeeded(email, req.remote_addr);
            sendJson(res, signedIn(context, *account, *issued));
        }));

    server.Post("/api/auth/signup", guardedWithBody(context, [&context](const httplib::Request&,
                                                                        const std::string& content,
                                                                        httplib::Response& res) {
                    const JsonBody body = JsonBody::parse(content);
                    const std::string email = checkedEmail(body);
                    const std::string password = checkedNewPassword(body);
                    const std::string name = checkedName(body);
                    // Built once and thrown both when the pre-check finds the address and when the
                    // insert returns nothing.
                    const ApiError taken(409, "EMAIL_EXISTS", "该邮箱已注册，请直接登录。");
                    // Checked before and again inside the insert: hashing is slow, the insert
                    // decides.
                    if (context.accounts.findByEmail(email)) throw taken;
                    const std::optional<Account> account = context.accounts.createWithEmail(
                        email, name, context.hasher.hash(password));
                    if (!account) throw taken;
                    sendJson(res, signedIn(context, *account));
                }));

    server.Post(
        "/api/auth/sms/send",
        guardedWithBody(context, [&context](const httplib::Request&, const std::string& content,
                                            httplib::Response& res) {
            requireSms(context);
            const JsonBody body = JsonBody::parse(content);
            sendCode(context, checkedPhone(body), CodePurpose::SmsLogin);
            sendJson(res, codeSentReply());
        }));

    server.Post(
        "/api/auth/sms/login",
        guardedWithBody(context, [&context](const httplib::Request&, const std::string& content,
                                            httplib::Response& res) {
            requireSms(context);
            const JsonBody body = JsonBody::parse(content);
            const std::string phone = checkedPhone(body);
            const std::string code = body.requiredText("code", "短信验证码");
            // Unlike the reset route, this code is not trimmed, so blanks around it fail the
            // six-digit check.
            if (!isSixDigitCode(code)) throw ApiError::validation("请输入6位短信验证码。");
            // The name is validated before the code is consumed, so a bad name does not use up a
            // valid code.
            const std::string name = checkedName(body);
            // The code is looked up under the phone and the SmsLogin purpose, and any result other
            // than Accepted gets the same invalid-code reply.
            if (context.codes.consume(phone, CodePurpose::SmsLogin, code) != CodeCheck::Accepted)
                throw invalidCode();
            sendJson(res, signedIn(context, context.accounts.findOrCreateWithPhone(phone, name)));
        }));

    server.Post(
        "/api/auth/password-reset/send",
        guardedWithBody(context, [&context](const httplib::Request&, const std::string& content,
                                            httplib::Response& res) {
            const JsonBody body = JsonBody::parse(content);
            const std::string email = checkedEmail(body);
            // Unlike login, an unknown address gets its own 404 here, and no code is issued for
            // it.
            if (!context.accounts.findByEmail(email)) {
                throw ApiError::notFound("该邮箱尚未注册。");
            }
            sendCode(context, email, CodePurpose::PasswordReset);
            sendJson(res, codeSentReply());
        }));

    server.Post(
        "/api/auth/password-reset/verify",
        guardedWithBody(context, [&context](const httplib::Request&, const std::string& content,
                                            httplib::Response& res) {
            const JsonBody body = JsonBody::parse(content);
            const std::string email = checkedEmail(body);
            const std::string code = trimBlanks(body.requiredText("code", "邮箱验证码"));
            if (!isSixDigitCode(code)) throw ApiError::validation("请输入 6 位邮箱验证码。");
            // The new password, like the email and the code, is checked before the account lookup
            // and the consume, so a rejected password leaves the code unspent.
            const std::string password = checkedNewPassword(body);
            const std::optional<Account> account = context.accounts.findByEmail(email);
            if (!account) throw ApiError::notFound("该邮箱尚未注册。");
            if (context.codes.consume(email, CodePurpose::PasswordReset, code) !=
                CodeCheck::Accepted) {
                throw invalidCode();
            }
            // Whoever held the old password loses the sessions it opened.
            context.accounts.replacePassword(account->id, context.hasher.hash(password));
            // The reply carries no token; a new session takes a login with the new password.
            sendJson(res, json{{"ok", true}});
        }));
}

}  // namespace kobrel::service
