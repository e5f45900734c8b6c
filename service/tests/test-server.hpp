#pragma once

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "http/service-config.hpp"
#include "http/service-server.hpp"
#include "market/synthetic-market.hpp"

namespace kobrel::service::testing {

inline const DayNumber kTestDataEnd = dayFromCivil({2026, 12, 11});
inline const DayNumber kTestMinuteStart = dayFromCivil({2026, 1, 5});

// Timeouts long enough that the service never gives up on a client while a test runs: a client it
// keeps waiting, or a crowd that outlasts its usual limits, shows as what it is.
ConnectionLimits patientLimits();

// One synthetic market for the whole suite: generating it is the slow part.
std::shared_ptr<const SyntheticMarket> sharedSyntheticMarket();

// Every 1-minute bar of the shared market's first instrument: megabytes, more than the sockets'
// buffers take.
std::string minuteHistoryPath();

struct Reply {
    int status = 0;
    nlohmann::json body;
    httplib::Headers headers;
    std::string header(const std::string& name) const;
};

// The service on an ephemeral loopback port with its own data folder, a clock the test moves,
// quick password hashing and a captured log.
class TestService {
  public:
    struct Setup {
        bool sms = false;
        bool devOutbox = true;
        std::shared_ptr<const MarketData> market = {};
        std::vector<std::string> allowedOrigins = {};
        nlohmann::json release = {};
        std::chrono::milliseconds sweepInterval{10 * 60 * 1000};
        ConnectionLimits connections = {};
        // Quick by default; the real cost where a test needs sign-ins to take their real time.
        PasswordHashCost hashCost = PasswordHashCost::TestOnlyMinimal;
    };

    TestService() : TestService(Setup{}) {}
    explicit TestService(Setup setup);
    ~TestService();

    Reply get(const std::string& path, const std::string& token = "",
              const httplib::Headers& extra = {});
    Reply post(const std::string& path, const std::string& body, const std::string& token = "",
               const httplib::Headers& extra = {});
    Reply post(const std::string& path, const nlohmann::json& body, const std::string& token = "");
    Reply options(const std::string& path, const httplib::Headers& headers);

    // Signs up and answers the token.
    std::string signUp(const std::string& email, const std::string& password = "secret-1");
    // The newest code the outbox holds for an address.
    std::string latestCode(const std::string& to);

    // Stops the server and starts a new one on the same data folder and clock (on a new port),
    // as a restart of the program would.
    void restart();
    // Asks the server to stop, as SIGTERM does, without waiting for it.
    void requestStop();
    // Whether the server has stopped serving within `wait`.
    bool stoppedWithin(std::chrono::milliseconds wait);

    void advanceClock(std::int64_t millis) { now_ += millis; }
    std::string logText();
    // The log once it holds `line`: the server writes its request line after the answer has left,
    // so a test that reads the log right after a reply can race the writer.
    std::string logTextOnceItHas(const std::string& line);
    int port() const { return port_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

  private:
    void start();
    void stopServer();

    Setup setup_;
    std::filesystem::path dataDir_;
    std::atomic<std::int64_t> now_{1'765'800'000'000};
    std::mutex logMutex_;
    std::vector<std::string> log_;
    std::unique_ptr<ServiceServer> server_;
    std::thread thread_;
    std::future<void> stopped_;
    int port_ = 0;
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace kobrel::service::testing
