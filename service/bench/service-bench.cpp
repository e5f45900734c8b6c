// Time to answer the market endpoints' two heavy requests: 8,000 daily bars and one month of
// 1-minute bars, over loopback HTTP against an in-process service, and the generation alone.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "auth/password-hash.hpp"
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
