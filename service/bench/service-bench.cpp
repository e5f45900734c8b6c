// Time to answer the market endpoints' two heavy requests: 8,000 daily bars and one month of
// 1-minute bars, over loopback HTTP against an in-process service, and the generation alone; and
// requests per second and p99 latency of 50 busy clients while 64 idle connections are open; the
// latency of a well-behaved client beside 400 slow connections; and the memory the service holds
// while 300 slow readers take their answers and once they are gone.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "auth/password-hash.hpp"
#include "crowd-sockets.hpp"
#include "http/cors-policy.hpp"
#include "http/service-server.hpp"
#include "market/daily-generator.hpp"
#include "market/synthetic-market.hpp"
#include "market/synthetic-universe.hpp"
#include "release/release-record.hpp"

namespace {

using namespace kobrel::service;

const DayNumber kDataEnd = dayFromCivil({2026, 12, 11});

class BenchService {
  public:
    BenchService() {
        std::random_device device;
        dataDir_ =
            std::filesystem::temp_directory_path() / ("kobrel-bench-" + std::to_string(device()));
        market = std::make_shared<SyntheticMarket>(
            SyntheticMarketSettings{20260105, kDataEnd, dayFromCivil({2026, 1, 5})});
        ServiceConfig config;
        config.port = 0;
        config.dataDir = dataDir_;
        config.market = market;
        config.allowedOrigins = CorsPolicy::defaultOrigins();
        config.release = defaultReleaseRecord();
        config.hashCost = PasswordHashCost::TestOnlyMinimal;
        // Idle connections stay open for the whole of a run instead of being dropped after the
        // usual few seconds: the harder case for the busy clients beside them.
        config.connections.idleTimeout = std::chrono::seconds(120);
        // Slow connections, too, stay for the whole of a run.
        config.connections.readTimeout = std::chrono::seconds(120);
        config.connections.requestTimeout = std::chrono::seconds(120);
        config.connections.writeTimeout = std::chrono::seconds(120);
        server_ = std::make_unique<ServiceServer>(std::move(config));
        port = server_->bind();
        thread_ = std::thread([this] { server_->run(); });
        httplib::Client client("127.0.0.1", port);
        const auto reply = client.Post("/api/auth/signup",
                                       R"({"email":"bench@example.cn","password":"bench-pass"})",
                                       "application/json");
        token = nlohmann::json::parse(reply->body)["token"];
    }
    ~BenchService() {
        server_->stop();
        thread_.join();
        server_.reset();
        std::filesystem::remove_all(dataDir_);
    }

    // An instrument with a history of at least 8,000 days.
    const Instrument& longHistory() const {
        for (const Instrument& instrument : market->instruments()) {
            if (market->dailySeries(instrument).size() >= 8000) return instrument;
        }
        throw std::runtime_error("no instrument with 8,000 daily bars");
    }

    std::shared_ptr<SyntheticMarket> market;
    int port = 0;
    std::string token;

  private:
    std::filesystem::path dataDir_;
    std::unique_ptr<ServiceServer> server_;
    std::thread thread_;
};

BenchService& service() {
    static BenchService instance;
    return instance;
}

void fetch(benchmark::State& state, const std::string& path) {
    httplib::Client client("127.0.0.1", service().port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const httplib::Headers headers = {{"Authorization", "Bearer " + service().token}};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto reply = client.Get(path, headers);
        if (!reply || reply->status != 200) {
            state.SkipWithError("request failed");
            return;
        }
        bytes = reply->body.size();
        benchmark::DoNotOptimize(reply->body.data());
    }
    state.counters["reply_bytes"] = static_cast<double>(bytes);
}

void BM_Http8000DailyBars(benchmark::State& state) {
    const Instrument& instrument = service().longHistory();
    const auto& series = service().market->dailySeries(instrument);
    const std::string start = formatDay(series[series.size() - 8000].day);
    fetch(state, "/api/market/bars?code=" + instrument.code + "&period=day&start=" + start +
                     "&end=" + formatDay(kDataEnd) + "&adjust=forward");
}
BENCHMARK(BM_Http8000DailyBars)->Unit(benchmark::kMillisecond);

void BM_HttpOneMonthOfMinuteBars(benchmark::State& state) {
    fetch(state, "/api/market/bars?code=" + service().longHistory().code +
                     "&period=minute1&start=2026-03-01&end=2026-03-31&adjust=forward");
}
BENCHMARK(BM_HttpOneMonthOfMinuteBars)->Unit(benchmark::kMillisecond);

// A connection that says nothing, or only the start of a request head.
class IdleSocket {
  public:
    IdleSocket(int port, bool halfHead) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            halfHead) {
            const char head[] = "GET /api/health HTTP/1.1\r\nHost: 127.0.0.1\r\n";
            (void)!::send(fd_, head, sizeof head - 1, MSG_NOSIGNAL);
        }
    }
    ~IdleSocket() { ::close(fd_); }
    IdleSocket(const IdleSocket&) = delete;
    IdleSocket& operator=(const IdleSocket&) = delete;

  private:
    int fd_;
};

// 50 clients, each on its own keep-alive connection, ask for their account 40 times as fast as
// answers come, while 64 connections sit idle (8 of them with half a request head).
void BM_BusyClientsBesideIdleConnections(benchmark::State& state) {
    constexpr int kClients = 50;
    constexpr int kRequestsPerClient = 40;
    const int port = service().port;
    const httplib::Headers headers = {{"Authorization", "Bearer " + service().token}};
    std::vector<double> latencies;
    double seconds = 0;
    std::size_t failures = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<IdleSocket>> idle;
        for (int i = 0; i < 64; ++i) idle.push_back(std::make_unique<IdleSocket>(port, i < 8));
        std::vector<std::vector<double>> perClient(kClients);
        std::atomic<std::size_t> failed{0};
        const auto started = std::chrono::steady_clock::now();
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", port);
                client.set_keep_alive(true);
                client.set_read_timeout(60);
                for (int r = 0; r < kRequestsPerClient; ++r) {
                    const auto sent = std::chrono::steady_clock::now();
                    const auto reply = client.Get("/api/me", headers);
                    if (!reply || reply->status != 200) ++failed;
                    perClient[c].push_back(std::chrono::duration<double, std::milli>(
                                               std::chrono::steady_clock::now() - sent)
                                               .count());
                }
            });
        }
        for (std::thread& client : clients) client.join();
        seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        failures += failed;
        for (const auto& one : perClient) latencies.insert(latencies.end(), one.begin(), one.end());
    }
    std::sort(latencies.begin(), latencies.end());
    const auto percentile = [&](double p) {
        return latencies.empty()
                   ? 0.0
                   : latencies[std::min(latencies.size() - 1,
                                        static_cast<std::size_t>(p * latencies.size()))];
    };
    state.counters["requests_per_second"] = static_cast<double>(latencies.size()) / seconds;
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["failed"] = static_cast<double>(failures);
}
BENCHMARK(BM_BusyClientsBesideIdleConnections)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

double percentileOf(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

// 200 requests of a client that asks for health on one keep-alive connection, one after another,
// while 400 connections each trickle a byte now and then: 200 of them half a request head, 200
// a body.
void BM_HealthBeside400SlowConnections(benchmark::State& state) {
    using kobrel::service::testing::Crowd;
    using kobrel::service::testing::CrowdKind;
    const int port = service().port;
    std::vector<double> latencies;
    std::size_t failures = 0;
    for (auto _ : state) {
        Crowd heads(CrowdKind::HalfSentHead, 200, port);
        Crowd bodies(CrowdKind::SlowBody, 200, port);
        httplib::Client client("127.0.0.1", port);
        client.set_keep_alive(true);
        client.set_connection_timeout(3);
        client.set_read_timeout(3);
        // A service that cannot answer at all would keep a run going for hours: after a few
        // failures (each counted at its 3 s timeout) the run ends.
        std::size_t failedHere = 0;
        for (int r = 0; r < 200 && failedHere < 5; ++r) {
            if (r % 10 == 0) {
                heads.trickle();
                bodies.trickle();
            }
            const auto sent = std::chrono::steady_clock::now();
            const auto reply = client.Get("/api/health");
            if (!reply || reply->status != 200) ++failedHere;
            latencies.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent)
                    .count());
        }
        failures += failedHere;
    }
    state.counters["p50_ms"] = percentileOf(latencies, 0.50);
    state.counters["p99_ms"] = percentileOf(latencies, 0.99);
    state.counters["max_ms"] = percentileOf(latencies, 1.0);
    state.counters["failed"] = static_cast<double>(failures);
}
BENCHMARK(BM_HealthBeside400SlowConnections)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// 300 connections ask for every 1-minute bar of one instrument (megabytes each) and read barely
// at all for four seconds, then go. The process's resident memory before, at its peak and two
// seconds after they left (the service runs in this process; the clients hold next to nothing).
void BM_MemoryAfter300SlowReaders(benchmark::State& state) {
    using kobrel::service::testing::Crowd;
    using kobrel::service::testing::CrowdKind;
    const std::string path = "/api/market/bars?code=" + service().longHistory().code +
                             "&period=minute1&start=2026-01-05&end=" + formatDay(kDataEnd) +
                             "&adjust=forward";
    const std::string request = "GET " + path +
                                " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(service().port) +
                                "\r\nAuthorization: Bearer " + service().token + "\r\n\r\n";
    // Once first, so that what the market keeps of the series counts as already there.
    httplib::Client warmUp("127.0.0.1", service().port);
    warmUp.Get(path, {{"Authorization", "Bearer " + service().token}});
    double before = 0;
    double peak = 0;
    double settled = 0;
    for (auto _ : state) {
        before = residentMegabytes();
        peak = before;
        {
            Crowd readers(CrowdKind::SlowReader, 300, service().port, request);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
            while (std::chrono::steady_clock::now() < until) {
                readers.trickle();
                peak = std::max(peak, residentMegabytes());
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
        settled = residentMegabytes();
    }
    state.counters["rss_before_mb"] = before;
    state.counters["rss_peak_mb"] = peak;
    state.counters["rss_settled_mb"] = settled;
}
BENCHMARK(BM_MemoryAfter300SlowReaders)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_GenerateFullDailyHistory(benchmark::State& state) {
    const auto universe = syntheticUniverse(20260105);
    const UniverseMember& member = universe.front();
    const Instrument& instrument = service().longHistory();
    Board board = member.board;
    for (const UniverseMember& candidate : universe) {
        if (candidate.instrument.code == instrument.code) board = candidate.board;
    }
    for (auto _ : state) {
        auto series =
            generateDailySeries(DailySeriesRequest{20260105, &instrument, board, kDataEnd});
        benchmark::DoNotOptimize(series.data());
        state.counters["bars"] = static_cast<double>(series.size());
    }
}
BENCHMARK(BM_GenerateFullDailyHistory)->Unit(benchmark::kMillisecond);

void BM_GenerateOneMonthOfMinuteBars(benchmark::State& state) {
    const Instrument& instrument = service().longHistory();
    for (auto _ : state) {
        auto bars = service().market->bars(instrument, BarPeriod::Minute1,
                                           dayFromCivil({2026, 3, 1}), dayFromCivil({2026, 3, 31}));
        benchmark::DoNotOptimize(bars.data());
        state.counters["bars"] = static_cast<double>(bars.size());
    }
}
BENCHMARK(BM_GenerateOneMonthOfMinuteBars)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
