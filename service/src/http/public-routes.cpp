#include "core/civil-date.hpp"
#include "core/input-rules.hpp"
#include "http/api-error.hpp"
#include "http/route-context.hpp"

namespace kobrel::service {

namespace {

using nlohmann::json;

bool isLoopback(const std::string& address) {
    return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1" ||
           address.starts_with("127.");
}

std::string page(const char* title, const char* body) {
    return std::string(
               "<!doctype html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>") +
           title + "</title></head><body><h1>" + title + "</h1>" + body + "</body></html>";
}

}  // namespace

void registerPublicRoutes(httplib::Server& server, RouteContext& context) {
    // Codes reach nobody without the development outbox (there is no mail or SMS gateway), so
    // only with it are e-mail codes (password reset) and SMS sign-in really on offer.
    server.Get(
        "/api/health",
        guarded(context, [&context](const httplib::Request&, httplib::Response& res) {
            const bool delivered = context.outbox.enabled();
            sendJson(res, json{{"status", "ok"},
                               {"version", "0.1.0"},
                               {"capabilities",
                                {{"email", delivered}, {"sms", delivered && context.config.sms}}}});
        }));

    server.Get("/api/downloads/latest",
               guarded(context, [&context](const httplib::Request&, httplib::Response& res) {
                   sendJson(res, context.config.release);
               }));

    // The sign-in screen links to these two pages.
    server.Get("/terms", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            page("用户协议", "<p>本服务为本地训练服务，仅供练习使用，不构成任何投资建议。</p>"),
            "text/html; charset=utf-8");
    });
    server.Get("/privacy", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(page("隐私政策",
                             "<p>账号信息与反馈仅保存在本机的服务数据目录中，不会发送到其他地方。"
                             "密码只以不可逆的哈希形式保存。</p>"),
                        "text/html; charset=utf-8");
    });

    // Test hook for automated sign-in flows: only with the development outbox, only from this
    // machine. Otherwise it does not exist.
    server.Get("/api/dev/outbox",
               guarded(context, [&context](const httplib::Request& req, httplib::Response& res) {
                   if (!context.outbox.enabled() || !isLoopback(req.remote_addr))
                       throw ApiError::notFound("接口不存在");
                   std::string to = trimBlanks(req.get_param_value("to"));
                   if (to.find('@') != std::string::npos) to = normalizeEmail(to);
                   if (to.empty()) throw ApiError::validation("请指定 to（邮箱或手机号）");
                   json codes = json::array();
                   for (const SentCode& sent : context.outbox.sentTo(to)) {
                       codes.push_back(json{{"to", sent.to},
                                            {"code", sent.code},
                                            {"purpose", sent.purpose},
                                            {"sentAt", isoTimestamp(sent.sentAt)}});
                   }
                   sendJson(res, json{{"codes", codes}});
               }));
}

}  // namespace kobrel::service
