#pragma once

#include <httplib.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "auth/account-store.hpp"
#include "auth/code-outbox.hpp"
#include "auth/login-throttle.hpp"
#include "auth/password-hash.hpp"
#include "auth/verification-codes.hpp"
#include "http/cors-policy.hpp"
#include "http/service-config.hpp"
#include "store/feedback-store.hpp"

namespace kobrel::service {

// What the route handlers share: the configuration and the stores.
struct RouteContext {
    const ServiceConfig& config;
    AccountStore& accounts;
    VerificationCodes& codes;
    FeedbackStore& feedback;
    CodeOutbox& outbox;
    const PasswordHasher& hasher;
    LoginThrottle& throttle;
    std::string instrumentsJson;  // the list never changes while the service runs
};

// The most a request body may hold, however it is framed.
constexpr std::size_t kMaxBodyBytes = 256 * 1024;

using RouteHandler = std::function<void(const httplib::Request&, httplib::Response&)>;
// A handler of a route that takes a body: `body` is all of it, at most kMaxBodyBytes.
using BodyRouteHandler =
    std::function<void(const httplib::Request&, const std::string& body, httplib::Response&)>;

void sendJson(httplib::Response& res, const nlohmann::json& body, int status = 200);
void sendRawJson(httplib::Response& res, std::string body, int status = 200);
void sendError(httplib::Response& res, int status, const std::string& code,
               const std::string& message);

// Answers `{error, code}` for every ApiError and a generic 500 for anything else.
httplib::Server::Handler guarded(const RouteContext& context, RouteHandler handler);
// The same for a route with a body. The body is read here, through httplib's content reader,
// and given up at kMaxBodyBytes with 413 (and the connection closed): httplib's own reading
// bounds only bodies that announce a Content-Length, and held chunked ones whole.
httplib::Server::HandlerWithContentReader guardedWithBody(const RouteContext& context,
                                                          BodyRouteHandler handler);

// The account of the request's bearer token, or an UNAUTHORIZED refusal.
Account requireAccount(RouteContext& context, const httplib::Request& req);

nlohmann::json accountJson(const Account& account);

void registerPublicRoutes(httplib::Server& server, RouteContext& context);
void registerAuthRoutes(httplib::Server& server, RouteContext& context);
void registerAccountRoutes(httplib::Server& server, RouteContext& context);
void registerMarketRoutes(httplib::Server& server, RouteContext& context);

}  // namespace kobrel::service
