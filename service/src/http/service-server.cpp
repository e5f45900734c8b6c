#include "http/service-server.hpp"

#include <fcntl.h>
#include <httplib.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "auth/code-key.hpp"
#include "core/civil-date.hpp"
#include "core/input-rules.hpp"
#include "core/log-text.hpp"
#include "http/api-error.hpp"
#include "http/cors-policy.hpp"
#include "http/route-context.hpp"
#include "store/service-schema.hpp"

namespace kobrel::service {

namespace {

std::filesystem::path preparedDataDir(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    if (dir.empty()) throw std::runtime_error("no data folder configured");
    // Accounts live here: a folder made for them is private to its owner. An existing folder
    // the user named keeps its permissions; the database file itself is made private below.
    if (fs::create_directories(dir))
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    if (!fs::is_directory(dir)) throw std::runtime_error(dir.string() + " is not a folder");
    return dir;
}

// The database file is created private before SQLite opens it; its journal files take the same
// permissions.
std::filesystem::path privateDatabaseFile(const std::filesystem::path& dir) {
    const std::filesystem::path file = preparedDataDir(dir) / "kobrel-service.sqlite3";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot create " + file.string());
    ::close(fd);
    return file;
}

std::string instrumentsJson(const MarketData& market) {
    nlohmann::json items = nlohmann::json::array();
    for (const Instrument& instrument : market.instruments()) {
        items.push_back(nlohmann::json{{"code", instrument.code},
                                       {"name", instrument.name},
                                       {"market", instrument.market},
                                       {"industry", instrument.industry},
                                       {"listedDate", formatDay(instrument.listedDate)},
                                       {"status", instrument.delisted ? "delisted" : "listed"}});
    }
    return nlohmann::json{{"items", items}}.dump();
}

bool sameLetters(std::string_view a, std::string_view b) { return asciiLower(a) == asciiLower(b); }

bool announcesBody(const httplib::Request& req) {
    return req.has_header("Transfer-Encoding") ||
           (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0");
}

struct BodyRefusal {
    int status;
    const char* message;
};

// Bodies the routes never take, or whose framing httplib would read unbounded, past the limit
// or ambiguously (a request with both a length and chunks can be read two ways).
std::optional<BodyRefusal> refusedBody(const httplib::Request& req) {
    const bool chunked = req.has_header("Transfer-Encoding");
    if (chunked && (req.get_header_value_count("Transfer-Encoding") != 1 ||
                    !sameLetters(req.get_header_value("Transfer-Encoding"), "chunked") ||
                    req.has_header("Content-Length"))) {
        return BodyRefusal{400, "请求内容的分块方式无效"};
    }
    if (req.has_header("Content-Length")) {
        const std::string length = req.get_header_value("Content-Length");
        if (req.get_header_value_count("Content-Length") != 1 || length.empty() ||
            length.size() > 12 || length.find_first_not_of("0123456789") != std::string::npos) {
            return BodyRefusal{400, "请求内容的长度无效"};
        }
        if (std::stoull(length) > kMaxBodyBytes) return BodyRefusal{413, "请求内容过大"};
    }
    // httplib would inflate a compressed body before any limit applies, and parse multipart
    // forms into memory; the API takes neither.
    if (req.has_header("Content-Encoding") &&
        !sameLetters(req.get_header_value("Content-Encoding"), "identity")) {
        return BodyRefusal{415, "不支持压缩的请求内容"};
    }
    if (req.is_multipart_form_data()) return BodyRefusal{415, "请求内容必须是 JSON"};
    return std::nullopt;
}

// The Host values that name the bound socket on this machine: a page that reached the service
// through a name of its own (DNS rebinding) sends that name instead. [::1] counts only where a
// socket listens on it, and every loopback name needs the port.
std::vector<std::string> loopbackHostsOf(const std::string& boundHost, int port) {
    const std::string host = asciiLower(boundHost);
    std::vector<std::string> names = {"localhost"};
    if (host == "localhost" || host == "0.0.0.0" || host == "::" || host.starts_with("127."))
        names.push_back("127.0.0.1");
    if (host == "localhost" || host == "::" || host == "::1") names.push_back("[::1]");
    if (host != "localhost" && host != "0.0.0.0" && host != "::")
        names.push_back(host.find(':') != std::string::npos ? "[" + host + "]" : host);
    std::vector<std::string> hosts;
    for (const std::string& name : names) {
        hosts.push_back(name + ":" + std::to_string(port));
        if (port == 80) hosts.push_back(name);
    }
    return hosts;
}

// The transport cuts bodies where the routes would refuse them.
ConnectionLimits withBodyLimit(ConnectionLimits limits) {
    limits.maxBodyBytes = kMaxBodyBytes;
    return limits;
}

}  // namespace

struct ServiceServer::State {
    explicit State(ServiceConfig configIn)
        : config(std::move(configIn)),
          database(privateDatabaseFile(config.dataDir)),
          accounts(database, config.clock),
          codes(database, config.clock, loadOrCreateCodeKey(config.dataDir)),
          feedback(database, config.clock),
          outbox(config.devOutbox, config.log),
          hasher(config.hashCost),
          cors(config.allowedOrigins),
          throttle(config.clock),
          context{config, accounts, codes,    feedback,
                  outbox, hasher,   throttle, instrumentsJson(*config.market)},
          server(withBodyLimit(config.connections)) {}

    ServiceConfig config;
    SqliteDatabase database;
    AccountStore accounts;
    VerificationCodes codes;
    FeedbackStore feedback;
    CodeOutbox outbox;
    PasswordHasher hasher;
    CorsPolicy cors;
    LoginThrottle throttle;
    RouteContext context;
    ConnectionServer server;

    // Lapsed sessions and codes would otherwise stay in the database for good: nothing reads
    // them again. Failures are logged and the next sweep tries again.
    void sweep() {
        try {
            const int sessions = accounts.removeExpiredSessions();
            codes.removeExpired();
            if (sessions > 0 && config.log)
                config.log("removed " + std::to_string(sessions) + " expired sessions");
        } catch (const std::exception& error) {
            if (config.log)
                config.log(std::string("error: sweeping expired records: ") + error.what());
        }
    }

    // Set once bound; empty (and unchecked) without the development outbox.
    std::vector<std::string> allowedHosts;

    std::mutex runMutex;
    std::condition_variable runChanged;
    bool running = false;
    bool stopRequested = false;
};

ServiceServer::ServiceServer(ServiceConfig config) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
    if (!config.market) throw std::runtime_error("no market data configured");
    if (config.release.is_null()) throw std::runtime_error("no release record configured");
    state_ = std::make_unique<State>(std::move(config));
    applyServiceSchema(state_->database);
    state_->sweep();

    ConnectionServer& server = state_->server;
    State& state = *state_;
    server.set_payload_max_length(kMaxBodyBytes);
    // Bar series run to megabytes; everything else answers in a few hundred bytes.
    // The router matches the decoded path ("/api/market/b%61rs" is the same route), and so
    // does this.
    server.setBulkRequests([](std::string_view target) {
        const std::string path(target.substr(0, target.find('?')));
        return httplib::detail::decode_url(path, false).starts_with("/api/market/bars");
    });
    // Headers and body go out as separate writes; without this, Nagle's algorithm and delayed
    // acknowledgements add tens of milliseconds to every large answer.
    server.set_tcp_nodelay(true);

    // Preflight, and refusal of pages from origins that are not ours: a page elsewhere must not
    // be able to send codes or create accounts through the user's browser.
    server.set_pre_routing_handler([&state](const httplib::Request& req, httplib::Response& res) {
        // With the development outbox, codes can be read over HTTP: a page whose own name
        // resolves to this machine must not reach them (nor anything else) through the user's
        // browser, so only the loopback names of the bound socket are answered.
        if (!state.allowedHosts.empty()) {
            const std::string host = asciiLower(req.get_header_value("Host"));
            if (req.get_header_value_count("Host") != 1 ||
                std::find(state.allowedHosts.begin(), state.allowedHosts.end(), host) ==
                    state.allowedHosts.end()) {
                sendError(res, 421, "MISDIRECTED_REQUEST", "请通过本机地址访问训练服务");
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        // Without the outbox any name is answered, but a request still names one host (an old
        // HTTP/1.0 client may name none): with two, a proxy in front and the routes could each
        // take a different one.
        const std::size_t hosts = req.get_header_value_count("Host");
        if (hosts > 1 || (hosts == 0 && req.version == "HTTP/1.1")) {
            sendError(res, 400, "BAD_REQUEST", "请求无效");
            return httplib::Server::HandlerResponse::Handled;
        }
        const std::string origin = req.get_header_value("Origin");
        if (!origin.empty() && !state.cors.allows(origin)) {
            sendError(res, 403, "FORBIDDEN_ORIGIN", "该来源不允许访问训练服务");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (ConnectionServer::puttingOff()) {
            res.set_header("Retry-After", "1");
            sendError(res, 503, "SERVICE_BUSY", "服务繁忙，请稍后重试");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (const std::optional<BodyRefusal> refusal = refusedBody(req)) {
            // Refused before a byte of the body is read; the unread rest ends the connection.
            ConnectionServer::closeAfterReply();
            sendError(res, refusal->status, "VALIDATION_ERROR", refusal->message);
            return httplib::Server::HandlerResponse::Handled;
        }
        // Only POST routes read bodies. httplib reads the body of any other method into memory
        // before it finds no route; here it is not read, and the connection ends after the answer.
        if (announcesBody(req) && req.method != "POST") ConnectionServer::closeAfterReply();
        if (req.method != "GET" && req.method != "HEAD" && req.method != "POST" &&
            req.method != "OPTIONS") {
            sendError(res, 404, "NOT_FOUND", "接口不存在");
            return httplib::Server::HandlerResponse::Handled;
        }
        // Parameters arrive percent-decoded and may be any bytes; handlers quote them in their
        // messages, and a reply must stay JSON, so only text gets past here.
        for (const auto& [key, value] : req.params) {
            if (!isValidUtf8(key) || !isValidUtf8(value)) {
                sendError(res, 400, "VALIDATION_ERROR", "请求参数必须是有效的 UTF-8 文本");
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        if (req.method == "OPTIONS") {
            res.status = 204;
            if (!origin.empty()) {
                res.set_header("Access-Control-Allow-Methods", CorsPolicy::kAllowedMethods);
                res.set_header("Access-Control-Allow-Headers", CorsPolicy::kAllowedHeaders);
                res.set_header("Access-Control-Max-Age", CorsPolicy::kMaxAgeSeconds);
            }
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // httplib answers "100 Continue" before any routing: a body that will be refused is refused
    // here instead, so that the client never starts sending it.
    server.set_expect_100_continue_handler([](const httplib::Request& req, httplib::Response& res) {
        if (const std::optional<BodyRefusal> refusal = refusedBody(req)) {
            ConnectionServer::closeAfterReply();
            sendError(res, refusal->status, "VALIDATION_ERROR", refusal->message);
            return refusal->status;
        }
        return 100;
    });

    // Runs for every answer, errors and refusals of the server itself included.
    server.set_post_routing_handler([&state](const httplib::Request& req, httplib::Response& res) {
        const std::string origin = req.get_header_value("Origin");
        if (state.cors.allows(origin)) {
            res.set_header("Access-Control-Allow-Origin", origin);
            res.set_header("Vary", "Origin");
        }
        res.set_header("Cache-Control", "no-store");
        res.set_header("X-Content-Type-Options", "nosniff");
        if (ConnectionServer::closingAfterReply()) res.set_header("Connection", "close");
    });

    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            // httplib's own refusals other than an unknown path: the request could not be read
            // as a whole, and what is left of it must not be taken for the next one.
            if (res.status != 404) ConnectionServer::closeAfterReply();
            switch (res.status) {
                case 404:
                    sendError(res, 404, "NOT_FOUND", "接口不存在");
                    break;
                case 413:
                    sendError(res, 413, "VALIDATION_ERROR", "请求内容过大");
                    break;
                default:
                    sendError(res, res.status, res.status >= 500 ? "INTERNAL_ERROR" : "BAD_REQUEST",
                              res.status >= 500 ? "服务内部错误，请稍后重试" : "请求无效");
            }
            return httplib::Server::HandlerResponse::Handled;
        }));

    server.set_exception_handler(
        [&state](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
            if (state.config.log)
                state.config.log("error: unhandled failure on " + escapedForLog(req.path));
            sendError(res, 500, "INTERNAL_ERROR", "服务内部错误，请稍后重试");
        });

    if (state.config.logRequests && state.config.log) {
        // Method, path and status only: bodies, queries and headers may carry secrets. The method
        // and the path arrive decoded and are the client's own bytes.
        server.set_logger([&state](const httplib::Request& req, const httplib::Response& res) {
            state.config.log(escapedForLog(req.method) + " " + escapedForLog(req.path) + " " +
                             std::to_string(res.status));
        });
    }

    registerPublicRoutes(server, state.context);
    registerAuthRoutes(server, state.context);
    registerAccountRoutes(server, state.context);
    registerMarketRoutes(server, state.context);
    // Last, so that it matches only what no route did: a POST elsewhere is refused without its
    // body being read (httplib would read it whole before finding no route).
    server.Post(".*", httplib::Server::HandlerWithContentReader([](const httplib::Request& req,
                                                                   httplib::Response& res,
                                                                   const httplib::ContentReader&) {
                    if (announcesBody(req)) ConnectionServer::closeAfterReply();
                    sendError(res, 404, "NOT_FOUND", "接口不存在");
                }));
}

ServiceServer::~ServiceServer() { stop(); }

int ServiceServer::bind() {
    const std::string& host = state_->config.host;
    const int port = state_->server.bindAndListen(host, state_->config.port);
    if (state_->config.devOutbox) state_->allowedHosts = loopbackHostsOf(host, port);
    return port;
}

void ServiceServer::run() {
    State& state = *state_;
    {
        std::lock_guard lock(state.runMutex);
        if (state.stopRequested) return;
        state.running = true;
    }
    std::thread sweeper([&state] {
        std::unique_lock lock(state.runMutex);
        while (!state.runChanged.wait_for(lock, state.config.sweepInterval,
                                          [&state] { return !state.running; })) {
            lock.unlock();
            state.sweep();
            lock.lock();
        }
    });
    state.server.run();
    {
        std::lock_guard lock(state.runMutex);
        state.running = false;
    }
    state.runChanged.notify_all();
    sweeper.join();
}

void ServiceServer::stop() {
    if (!state_) return;
    {
        std::lock_guard lock(state_->runMutex);
        state_->stopRequested = true;
    }
    // Also before run() has started serving: it then returns at once.
    state_->server.stop();
}

}  // namespace kobrel::service
