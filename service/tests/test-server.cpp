/*
 * Runs the service in-process for tests. start builds a config from Setup, binds a loopback port,
 * serves on a background thread and opens an HTTP client to it; stopServer undoes this, and
 * restart reuses the same data folder and clock. get, post and options attach an optional bearer
 * token and turn each result into a Reply. The server reads its clock from now_ and appends log
 * lines to log_ under logMutex_, so a test can move time and read the log from its own thread.
 */
#include "test-server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "http/cors-policy.hpp"
#include "release/release-record.hpp"

namespace kobrel::service::testing {

std::shared_ptr<const SyntheticMarket> sharedSyntheticMarket() {
    // A function-local static, so the market is built once, on the first call, and every later
    // call shares it.
    static const auto market = std::make_shared<const SyntheticMarket>(
        SyntheticMarketSettings{20260105, kTestDataEnd, kTestMinuteStart});
    return market;
}

std::string minuteHistoryPath() {
    return "/api/market/bars?code=" + sharedSyntheticMarket()->instruments().front().code +
           "&period=minute1&start=2026-01-05&end=2026-12-11&adjust=forward";
}

ConnectionLimits patientLimits() {
    ConnectionLimits limits;
    limits.idleTimeout = std::chrono::seconds(120);
    limits.readTimeout = std::chrono::seconds(120);
    limits.requestTimeout = std::chrono::seconds(120);
    limits.writeTimeout = std::chrono::seconds(120);
    return limits;
}

std::string Reply::header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

TestService::TestService(Setup setup) : setup_(std::move(setup)) {
    std::random_device device;
    // Two random_device draws give each instance its own folder under the temp directory.
    dataDir_ = std::filesystem::temp_directory_path() /
               ("kobrel-service-test-" + std::to_string(device()) + std::to_string(device()));
    start();
}

void TestService::start() {
    ServiceConfig config;
    config.host = "127.0.0.1";
    // Port 0 lets the system pick a free port; bind answers the one actually taken.
    config.port = 0;
    config.dataDir = dataDir_;
    // Empty or null Setup fields fall back to the service defaults.
    config.market = setup_.market ? setup_.market : sharedSyntheticMarket();
    config.allowedOrigins =
        setup_.allowedOrigins.empty() ? CorsPolicy::defaultOrigins() : setup_.allowedOrigins;
    config.release = setup_.release.is_null() ? defaultReleaseRecord() : setup_.release;
    config.sms = setup_.sms;
    config.devOutbox = setup_.devOutbox;
    // Captures this, so the server must be stopped before the TestService goes away; the
    // destructor does that.
    config.clock = [this] { return now_.load(); };
    config.hashCost = setup_.hashCost;
    config.sweepInterval = setup_.sweepInterval;
    config.connections = setup_.connections;
    config.log = [this](const std::string& line) {
        std::lock_guard lock(logMutex_);
        log_.push_back(line);
    };

    server_ = std::make_unique<ServiceServer>(std::move(config));
    port_ = server_->bind();
    // The promise is fulfilled only after run returns, which lets stoppedWithin see the stop
    // without joining the thread.
    std::promise<void> stopped;
    stopped_ = stopped.get_future();
    thread_ = std::thread([this, stopped = std::move(stopped)]() mutable {
        server_->run();
        stopped.set_value();
    });
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_connection_timeout(5);
    client_->set_read_timeout(10);
}

void TestService::stopServer() {
    // The client goes first. The server is then stopped and its thread joined before the server
    // object is destroyed, because run still uses server_.
    client_.reset();
    server_->stop();
    thread_.join();
    server_.reset();
}

void TestService::restart() {
    stopServer();
    start();
}

// Does not join; the destructor's stopServer still joins the thread and resets the server.
void TestService::requestStop() { server_->stop(); }

bool TestService::stoppedWithin(std::chrono::milliseconds wait) {
    return stopped_.wait_for(wait) == std::future_status::ready;
}

TestService::~TestService() {
    stopServer();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dataDir_, ignored);
}

namespace {

Reply toReply(const httplib::Result& result) {
    Reply reply;
    // A transport failure records a test failure but still answers a Reply with status 0 and a
    // null body.
    if (!result) {
        ADD_FAILURE() << "request failed: " << httplib::to_string(result.error());
        return reply;
    }
    reply.status = result->status;
    reply.headers = result->headers;
    // Parses without throwing. A body that is not JSON is kept as a JSON string, so tests can
    // still read plain text.
    reply.body = nlohmann::json::parse(result->body, nullptr, false);
    if (reply.body.is_discarded()) reply.body = nlohmann::json(result->body);
    return reply;
}

httplib::Headers withToken(httplib::Headers headers, const std::string& token) {
    // An empty token adds no Authorization header.
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    return headers;
}

}  // namespace

Reply TestService::get(const std::string& path, const std::string& token,
                       const httplib::Headers& extra) {
    return toReply(client_->Get(path, withToken(extra, token)));
}

Reply TestService::post(const std::string& path, const std::string& body, const std::string& token,
                        const httplib::Headers& extra) {
    return toReply(client_->Post(path, withToken(extra, token), body, "application/json"));
}

Reply TestService::post(const std::string& path, const nlohmann::json& body,
                        const std::string& token) {
    return post(path, body.dump(), token);
}

Reply TestService::options(const std::string& path, const httplib::Headers& headers) {
    return toReply(client_->Options(path, headers));
}

std::string TestService::signUp(const std::string& email, const std::string& password) {
    const Reply reply =
        post("/api/auth/signup",
             nlohmann::json{{"email", email}, {"password", password}, {"name", "测试"}});
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    // A failed sign-up leaves no token in the body, so the answer is an empty string.
    return reply.body.value("token", "");
}

std::string TestService::latestCode(const std::string& to) {
    const Reply reply = get("/api/dev/outbox?to=" + httplib::detail::encode_query_param(to));
    EXPECT_EQ(reply.status, 200);
    // With no codes for the address the answer is empty; otherwise the last entry is taken as the
    // newest.
    if (!reply.body.contains("codes") || reply.body["codes"].empty()) return "";
    return reply.body["codes"].back()["code"].get<std::string>();
}

std::string TestService::logText() {
    std::lock_guard lock(logMutex_);
    std::string text;
    for (const std::string& line : log_) text += line + "\n";
    return text;
}

std::string TestService::logTextOnceItHas(const std::string& line) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string text = logText();
    // Polls every 5 ms for up to 5 seconds. The last text is answered even if the line never
    // appears, so the caller must still check it.
    while (text.find(line) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        text = logText();
    }
    return text;
}

}  // namespace kobrel::service::testing
