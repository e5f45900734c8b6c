// The market endpoints over HTTP: the instrument list and bars of both periods.

#include <gtest/gtest.h>

#include <map>

#include "market/fixture-market.hpp"
#include "market/synthetic-market.hpp"
#include "test-server.hpp"

namespace kobrel::service::testing {
namespace {

using nlohmann::json;

// Every test in a suite shares one service and one signed-in token, created before the suite's
// first test and deleted after its last. Tests here only read, so their order does not matter.
// BarQueries, a suite of its own, gets its own service the same way.
class MarketEndpoints : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        service_ = new TestService();
        token_ = service_->signUp("market@example.cn");
    }
    // The pointer is reset so a later suite's setup starts from a clean static.
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }
    static Reply bars(const std::string& query) {
        return service_->get("/api/market/bars?" + query, token_);
    }

    static TestService* service_;
    static std::string token_;
};

TestService* MarketEndpoints::service_ = nullptr;
std::string MarketEndpoints::token_;

// Picks the first instrument listed on 1990-12-19. An empty result is checked by callers before
// use.
std::string codeWithHistoryFrom1990() {
    for (const Instrument& instrument : sharedSyntheticMarket()->instruments()) {
        if (instrument.listedDate == dayFromCivil({1990, 12, 19})) return instrument.code;
    }
    return "";
}

// Both endpoints refuse without a token, with status 401 and the UNAUTHORIZED code.
TEST_F(MarketEndpoints, NeedAToken) {
    EXPECT_EQ(service_->get("/api/market/instruments").body["code"], "UNAUTHORIZED");
    EXPECT_EQ(service_->get("/api/market/bars?code=600001&period=day").status, 401);
}

// Each item must carry six text fields, with a ten-character YYYY-MM-DD listing date and one of
// the two statuses.
TEST_F(MarketEndpoints, InstrumentsCarryTheRecordFields) {
    const Reply reply = service_->get("/api/market/instruments", token_);
    ASSERT_EQ(reply.status, 200);
    const json& items = reply.body["items"];
    ASSERT_EQ(items.size(), sharedSyntheticMarket()->instruments().size());
    for (const json& item : items) {
        for (const char* key : {"code", "name", "market", "industry", "listedDate", "status"}) {
            ASSERT_TRUE(item[key].is_string()) << key;
        }
        EXPECT_EQ(item["listedDate"].get<std::string>().size(), 10u);
        EXPECT_TRUE(item["status"] == "listed" || item["status"] == "delisted");
    }
}

// Strictly ascending dates also rule out duplicate days across the more than 8000 bars.
TEST_F(MarketEndpoints, DailyBarsCoverTheRangeInclusiveAndAscending) {
    const std::string code = codeWithHistoryFrom1990();
    ASSERT_FALSE(code.empty());
    const Reply all =
        bars("code=" + code + "&period=day&start=1990-12-19&end=2026-12-11&adjust=forward");
    ASSERT_EQ(all.status, 200);
    const json& list = all.body["bars"];
    ASSERT_GT(list.size(), 8000u);
    EXPECT_EQ(list.front()["date"], "1990-12-19");
    EXPECT_EQ(list.back()["date"], "2026-12-11");
    for (std::size_t i = 1; i < list.size(); ++i) ASSERT_LT(list[i - 1]["date"], list[i]["date"]);
    for (const char* key : {"open", "high", "low", "close", "volume", "amount"})
        EXPECT_TRUE(list[0][key].is_number());

    // Both ends are included; a single day is a one-bar range.
    const std::string first = list[100]["date"], last = list[120]["date"];
    const Reply window =
        bars("code=" + code + "&period=day&start=" + first + "&end=" + last + "&adjust=forward");
    ASSERT_EQ(window.body["bars"].size(), 21u);
    EXPECT_EQ(window.body["bars"].front(), list[100]);
    EXPECT_EQ(window.body["bars"].back(), list[120]);
    EXPECT_EQ(
        bars("code=" + code + "&period=day&start=" + first + "&end=" + first).body["bars"].size(),
        1u);
    // Start after end: an empty list, not an error.
    const Reply reversed = bars("code=" + code + "&period=day&start=" + last + "&end=" + first);
    EXPECT_EQ(reversed.status, 200);
    EXPECT_TRUE(reversed.body["bars"].empty());
}

// A trading day has 241 minute bars: 09:30–11:30 is 121 (indices 0–120) and 13:01–15:00 is 120
// (121–240). The five weekdays from 2026-03-02 give 1205 bars.
TEST_F(MarketEndpoints, MinuteBarsAgreeWithTheirDay) {
    const std::string code = codeWithHistoryFrom1990();
    const Reply days =
        bars("code=" + code + "&period=day&start=2026-03-02&end=2026-03-06&adjust=forward");
    const Reply minutes =
        bars("code=" + code + "&period=minute1&start=2026-03-02&end=2026-03-06&adjust=forward");
    ASSERT_EQ(minutes.status, 200);
    const json& dayList = days.body["bars"];
    const json& minuteList = minutes.body["bars"];
    ASSERT_EQ(dayList.size(), 5u);
    ASSERT_EQ(minuteList.size(), 5u * 241);
    EXPECT_EQ(minuteList[0]["date"], "2026-03-02 09:30");
    EXPECT_EQ(minuteList[1]["date"], "2026-03-02 09:31");
    EXPECT_EQ(minuteList[120]["date"], "2026-03-02 11:30");
    EXPECT_EQ(minuteList[121]["date"], "2026-03-02 13:01");
    EXPECT_EQ(minuteList[240]["date"], "2026-03-02 15:00");
    for (std::size_t d = 0; d < dayList.size(); ++d) {
        const json& day = dayList[d];
        // low starts far above any price so the first bar sets it. high starts at 0, which holds
        // only while prices are positive.
        double high = 0, low = 1e18, volume = 0;
        for (std::size_t m = d * 241; m < (d + 1) * 241; ++m) {
            const json& bar = minuteList[m];
            ASSERT_EQ(bar["date"].get<std::string>().substr(0, 10), day["date"]);
            high = std::max(high, bar["high"].get<double>());
            low = std::min(low, bar["low"].get<double>());
            volume += bar["volume"].get<double>();
        }
        // Open and close must match exactly. High, low and summed volume use a double comparison
        // because adding doubles can round.
        EXPECT_EQ(minuteList[d * 241]["open"], day["open"]);
        EXPECT_EQ(minuteList[d * 241 + 240]["close"], day["close"]);
        EXPECT_DOUBLE_EQ(high, day["high"].get<double>());
        EXPECT_DOUBLE_EQ(low, day["low"].get<double>());
        EXPECT_DOUBLE_EQ(volume, day["volume"].get<double>());
    }
}

// The range asks from 2025-12-01, but only two days of minutes come back (2 × 241 = 482), the
// first at 09:30 on 2026-01-05. An earlier start is not an error.
TEST_F(MarketEndpoints, MinuteBarsBeginAtTheMinuteStart) {
    const std::string code = codeWithHistoryFrom1990();
    const Reply reply =
        bars("code=" + code + "&period=minute1&start=2025-12-01&end=2026-01-06&adjust=forward");
    ASSERT_EQ(reply.status, 200);
    ASSERT_EQ(reply.body["bars"].size(), 2u * 241);
    EXPECT_EQ(reply.body["bars"].front()["date"], "2026-01-05 09:30");
}

// A refused query: its text, the expected status and the expected error code.
struct BadQuery {
    const char* label;
    const char* query;
    int status;
    const char* code;
};

void PrintTo(const BadQuery& c, std::ostream* os) { *os << c.label; }

// Shares the static service and token of MarketEndpoints through inheritance.
class BarQueries : public MarketEndpoints, public ::testing::WithParamInterface<BadQuery> {};

// Every refusal must carry a non-empty text message as well as its code.
TEST_P(BarQueries, AreRefusedClearly) {
    const Reply reply = bars(GetParam().query);
    EXPECT_EQ(reply.status, GetParam().status) << reply.body.dump();
    EXPECT_EQ(reply.body["code"], GetParam().code);
    // A JSON object came back, so the message is text; it echoes nothing that is not.
    ASSERT_TRUE(reply.body["error"].is_string()) << reply.body.dump();
    EXPECT_FALSE(reply.body["error"].get<std::string>().empty());
}

// Shape checks come first: a bad code, period, day, adjust value or non-UTF-8 byte gives 400 even
// without start and end. A well-formed code that lists nothing gives 404.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarQueries,
    ::testing::Values(
        BadQuery{"period_not_in_list", "code=600001&period=week&start=2020-01-01&end=2020-02-01",
                 400, "VALIDATION_ERROR"},
        BadQuery{"period_missing", "code=600001&start=2020-01-01&end=2020-02-01", 400,
                 "VALIDATION_ERROR"},
        BadQuery{"start_not_a_date", "code=600001&period=day&start=2020/01/01&end=2020-02-01", 400,
                 "VALIDATION_ERROR"},
        BadQuery{"end_not_a_day", "code=600001&period=day&start=2020-01-01&end=2020-02-30", 400,
                 "VALIDATION_ERROR"},
        BadQuery{"code_not_six_digits", "code=60000&period=day", 400, "VALIDATION_ERROR"},
        BadQuery{"code_injection", "code=600001'%20OR%201=1&period=day", 400, "VALIDATION_ERROR"},
        BadQuery{"adjust_unknown", "code=600001&period=day&adjust=backward", 400,
                 "VALIDATION_ERROR"},
        BadQuery{"unknown_code", "code=999999&period=day&start=2020-01-01&end=2020-02-01", 404,
                 "NOT_FOUND"},
        // Bytes that are not UTF-8 text: a lone byte, an overlong "/", a surrogate, a cut-off
        // character, and a key rather than a value.
        BadQuery{"period_lone_byte", "code=600001&period=%FF", 400, "VALIDATION_ERROR"},
        BadQuery{"period_overlong_slash", "code=600001&period=%C0%AF", 400, "VALIDATION_ERROR"},
        BadQuery{"start_surrogate", "code=600001&period=day&start=%ED%A0%80", 400,
                 "VALIDATION_ERROR"},
        BadQuery{"code_cut_off", "code=%E4%B8&period=day", 400, "VALIDATION_ERROR"},
        BadQuery{"key_not_text", "code=600001&period=day&%FE=1", 400, "VALIDATION_ERROR"}),
    [](const auto& info) { return std::string(info.param.label); });

// The fixture market serves its stored series as they are. It has four instruments and 240 daily
// bars for one code across a wide range. It also has 234 minute bars on one day rather than 241,
// and minute bars with no amount field.
TEST(FixtureMarketEndpoints, ServeTheFixtureSeries) {
    TestService service(
        TestService::Setup{.market = std::make_shared<FixtureMarket>(
                               std::filesystem::path(KOBREL_SERVICE_FIXTURES) / "market")});
    const std::string token = service.signUp("fixture@example.cn");
    EXPECT_EQ(service.get("/api/market/instruments", token).body["items"].size(), 4u);
    const Reply daily = service.get(
        "/api/market/bars?code=600100&period=day&start=1990-12-19&end=2030-01-01&adjust=forward",
        token);
    EXPECT_EQ(daily.body["bars"].size(), 240u);
    EXPECT_EQ(daily.body["bars"][0], (json{{"date", "2025-01-02"},
                                           {"open", 10.0},
                                           {"high", 10.1},
                                           {"low", 9.85},
                                           {"close", 9.95},
                                           {"volume", 100000},
                                           {"amount", 1000000}}));
    const Reply minutes = service.get(
        "/api/market/"
        "bars?code=000100&period=minute1&start=2026-01-06&end=2026-01-06&adjust=forward",
        token);
    EXPECT_EQ(minutes.body["bars"].size(), 234u);
    EXPECT_FALSE(minutes.body["bars"][0].contains("amount"));
}

}  // namespace
}  // namespace kobrel::service::testing
