/*
 * Registers the routes of a signed-in account: reading the current user, a heartbeat and sending
 * feedback. Every handler first resolves the account with requireAccount and refuses by throwing
 * ApiError. Text limits are counted with utf16Length rather than in bytes, and feedback text is
 * stored through context.feedback only after every field has passed.
 */
#include <array>

#include "core/civil-date.hpp"
#include "core/input-rules.hpp"
#include "http/api-error.hpp"
#include "http/json-body.hpp"
#include "http/route-context.hpp"

namespace kobrel::service {

namespace {

using nlohmann::json;

constexpr std::array<std::string_view, 4> kFeedbackCategories = {"bug", "data", "suggestion",
                                                                 "other"};

// A missing field becomes an empty string, which passes. The value is neither trimmed nor
// otherwise cleaned, and only its length is checked against the limit, so surrounding blanks count
// toward it.
std::string boundedText(const JsonBody& body, const char* key, const char* label,
                        std::size_t limit) {
    std::string value = body.optionalText(key, label).value_or("");
    if (utf16Length(value) > limit) {
        throw ApiError::validation(std::string(label) + "过长（最多 " + std::to_string(limit) +
                                   " 个字符）");
    }
    return value;
}

}  // namespace

void registerAccountRoutes(httplib::Server& server, RouteContext& context) {
    server.Get("/api/me",
               guarded(context, [&context](const httplib::Request& req, httplib::Response& res) {
                   sendJson(res, json{{"user", accountJson(requireAccount(context, req))}});
               }));

    server.Post(
        "/api/telemetry/heartbeat",
        guardedWithBody(context, [&context](const httplib::Request& req, const std::string& content,
                                            httplib::Response& res) {
            const Account account = requireAccount(context, req);
            (void)JsonBody::parse(content, true);
            context.accounts.markSeen(account.id);
            sendJson(res, json{{"ok", true}, {"serverTime", isoTimestamp(context.config.clock())}});
        }));

    server.Post(
        "/api/feedback",
        guardedWithBody(context, [&context](const httplib::Request& req, const std::string& content,
                                            httplib::Response& res) {
            const Account account = requireAccount(context, req);
            const JsonBody body = JsonBody::parse(content);
            FeedbackEntry entry;
            entry.accountId = account.id;
            // A missing category becomes an empty string, which matches none of the four names and
            // is refused. The match is exact, with no trimming or case folding.
            entry.category = body.optionalText("category", "反馈类型").value_or("");
            if (std::find(kFeedbackCategories.begin(), kFeedbackCategories.end(), entry.category) ==
                kFeedbackCategories.end()) {
                throw ApiError::validation("请选择反馈类型（bug、data、suggestion 或 other）。");
            }
            // Trimmed before measuring, so blanks around the text count toward neither bound: "
            // hi  " trims to "hi", length 2, and is refused as too short.
            entry.message = trimBlanks(body.optionalText("message", "反馈内容").value_or(""));
            const std::size_t length = utf16Length(entry.message);
            if (length < 5) throw ApiError::validation("反馈内容至少 5 个字。");
            if (length > 2000) throw ApiError::validation("反馈内容不能超过 2000 个字。");
            entry.appVersion = boundedText(body, "appVersion", "版本号", 64);
            entry.platform = boundedText(body, "platform", "平台", 128);
            entry.userAgent = boundedText(body, "userAgent", "userAgent", 1024);
            // The stored id is sent back as a decimal string, not a JSON number.
            const std::int64_t id = context.feedback.add(entry);
            sendJson(res, json{{"ok", true}, {"id", std::to_string(id)}});
        }));
}

}  // namespace kobrel::service
