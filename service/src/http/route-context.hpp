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

using RouteHandler = std::function<void(const httplib::Request&, httplib::Response&)>;

void sendJson(httplib::Response& res, const nlohmann::json& body, int status = 200);
void sendRawJson(httplib::Response& res, std::string body, int status = 200);
void sendError(httplib::Response& res, int status, const std::string& code,
               const std::string& message);

// Answers `{error, code}` for every ApiError and a generic 500 for anything else.
httplib::Server::Handler guarded(const RouteContext& context, RouteHandler handler);

// The account of the request's bearer token, or an UNAUTHORIZED refusal.
Account requireAccount(RouteContext& context, const httplib::Request& req);

nlohmann::json accountJson(const Account& account);

void registerPublicRoutes(httplib::Server& server, RouteContext& context);
void registerAuthRoutes(httplib::Server& server, RouteContext& context);
void registerAccountRoutes(httplib::Server& server, RouteContext& context);
void registerMarketRoutes(httplib::Server& server, RouteContext& context);

}  // namespace kobrel::service
