/*
 * Turns route outcomes into JSON answers and wraps route handlers so that failures become error
 * answers. guarded answers an ApiError with its own status and code, and any other std::exception
 * with a logged 500. guardedWithBody first reads the whole body through httplib's content reader,
 * up to kMaxBodyBytes. When it cannot, it marks the connection to close and answers 413 or 400;
 * otherwise it runs the handler inside guarded. requireAccount resolves a bearer token to an
 * account or throws unauthorized.
 */
#include "http/route-context.hpp"

#include "core/civil-date.hpp"
#include "core/log-text.hpp"
#include "http/api-error.hpp"
#include "http/connection-server.hpp"

namespace kobrel::service {

void sendRawJson(httplib::Response& res, std::string body, int status) {
    res.status = status;
    res.set_content(std::move(body), "application/json; charset=utf-8");
}

void sendJson(httplib::Response& res, const nlohmann::json& body, int status) {
    // Requests are checked for UTF-8 before any handler quotes them; should a byte slip past,
    // it is replaced rather than turning the answer into a failure.
    sendRawJson(res, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), status);
}

void sendError(httplib::Response& res, int status, const std::string& code,
               const std::string& message) {
    sendJson(res, nlohmann::json{{"error", message}, {"code", code}}, status);
}

httplib::Server::Handler guarded(const RouteContext& context, RouteHandler handler) {
    // The context is captured by reference, so it must outlive every handler returned here.
    return [&context, handler = std::move(handler)](const httplib::Request& req,
                                                    httplib::Response& res) {
        try {
            handler(req, res);
        } catch (const ApiError& error) {
            sendError(res, error.status(), error.code(), error.what());
        } catch (const std::exception& error) {
            if (context.config.log)
                context.config.log("error: " + escapedForLog(req.path) + ": " + error.what());
            sendError(res, 500, "INTERNAL_ERROR", "服务内部错误，请稍后重试");
        }
    };
}

httplib::Server::HandlerWithContentReader guardedWithBody(const RouteContext& context,
                                                          BodyRouteHandler handler) {
    return [&context, handler = std::move(handler)](const httplib::Request& req,
                                                    httplib::Response& res,
                                                    const httplib::ContentReader& read) {
        std::string body;
        bool tooLarge = false;
        const bool complete = read([&](const char* data, std::size_t size) {
            // Subtracting instead of adding keeps the sum from overflowing; body never exceeds
            // kMaxBodyBytes, so the subtraction cannot wrap. With 262,000 bytes held and a
            // 200-byte piece, 262,144 − 262,000 = 144 < 200, so the body is too large. Returning
            // false stops the reader, and complete becomes false.
            if (size > kMaxBodyBytes - body.size()) {
                tooLarge = true;
                return false;
            }
            body.append(data, size);
            return true;
        });
        // A body the transport cut at its limit may have arrived whole as far as its length says.
        if (!complete || ConnectionServer::requestTooLarge()) {
            ConnectionServer::closeAfterReply();
            // tooLarge tells this limit apart from a read that stopped for another reason, which
            // is answered as incomplete.
            if (tooLarge || ConnectionServer::requestTooLarge()) {
                sendError(res, 413, "VALIDATION_ERROR", "请求内容过大");
            } else {
                sendError(res, 400, "VALIDATION_ERROR", "请求内容不完整");
            }
            return;
        }
        // The handler runs inside guarded so that its exceptions get the same answers; body lives
        // until this call returns.
        guarded(context, [&](const httplib::Request& request, httplib::Response& response) {
            handler(request, body, response);
        })(req, res);
    };
}

Account requireAccount(RouteContext& context, const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view kScheme = "bearer ";
    // A header no longer than the scheme, such as "Bearer " alone, carries no token.
    if (header.size() <= kScheme.size()) throw ApiError::unauthorized();
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        const char c = header[i];
        // Only the header's letters are lowered, since kScheme is already lowercase, so "BEARER x"
        // and "bearer x" both pass.
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScheme[i]) {
            throw ApiError::unauthorized();
        }
    }
    // Spaces around the token are dropped, so "Bearer   abc " looks up "abc".
    std::string token = header.substr(kScheme.size());
    while (!token.empty() && token.front() == ' ') token.erase(token.begin());
    while (!token.empty() && token.back() == ' ') token.pop_back();
    std::optional<Account> account = context.accounts.accountForToken(token);
    if (!account) throw ApiError::unauthorized();
    return *account;
}

nlohmann::json accountJson(const Account& account) {
    return nlohmann::json{
        {"id", std::to_string(account.id)},
        {"name", account.name},
        {"email", account.email},
        {"phone", account.phone},
        {"createdAt", isoTimestamp(account.createdAt)},
    };
}

}  // namespace kobrel::service
