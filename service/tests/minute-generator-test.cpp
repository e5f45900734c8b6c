/*
 * Checks generateMinuteBars, which turns one daily bar given in cents into a day of one-minute
 * bars. The parameterised test runs each daily shape through three instrument codes. For each code
 * it requires 241 bars on the session clock, with the first open and last close at the day's open
 * and close, the day's high and low reached, and the minute volumes adding up to the day's volume.
 * A second test checks that the same seed, code and bar always give the same path, and that a
 * different code gives a different one.
 */
#include "market/minute-generator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "market/trading-calendar.hpp"

namespace kobrel::service {
namespace {

// Every case falls on the same calendar day. The fields are open, high, low, close and volume in
// cents and shares, and the last field is left at 0.
CentsBar day(std::int64_t open, std::int64_t high, std::int64_t low, std::int64_t close,
             std::int64_t volume) {
    return CentsBar{dayFromCivil({2026, 3, 10}), open, high, low, close, volume, 0};
}

std::int64_t cents(double yuan) { return std::llround(yuan * 100); }

struct DayCase {
    const char* label;
    CentsBar bar;
};

void PrintTo(const DayCase& c, std::ostream* os) { *os << c.label; }

class MinuteBarsOfADay : public ::testing::TestWithParam<DayCase> {};

TEST_P(MinuteBarsOfADay, AgreeWithTheDailyBar) {
    const CentsBar& d = GetParam().bar;
    for (const char* code : {"600001", "300750", "830001"}) {
        const std::vector<Bar> minutes = generateMinuteBars(99, code, d);
        // The morning runs from 09:30 to 11:30 inclusive, which is 121 bars at indices 0 to 120.
        // The afternoon runs from 13:01 to 15:00, which is 120 bars, so 241 in all, and index 121
        // is the first afternoon bar.
        ASSERT_EQ(minutes.size(), 241u);
        EXPECT_EQ(minutes.front().minuteOfDay, 9 * 60 + 30);
        EXPECT_EQ(minutes[1].minuteOfDay, 9 * 60 + 31);
        EXPECT_EQ(minutes[120].minuteOfDay, 11 * 60 + 30);
        EXPECT_EQ(minutes[121].minuteOfDay, 13 * 60 + 1);
        EXPECT_EQ(minutes.back().minuteOfDay, 15 * 60);
        EXPECT_EQ(cents(minutes.front().open), d.open);
        EXPECT_EQ(cents(minutes.back().close), d.close);
        // The extremes and the volume are collected in whole cents and shares, so they can be
        // compared exactly with the integer daily bar.
        std::int64_t high = 0, low = INT64_MAX, volume = 0;
        for (const Bar& m : minutes) {
            EXPECT_EQ(m.day, d.day);
            EXPECT_GE(m.high, std::max(m.open, m.close));
            EXPECT_LE(m.low, std::min(m.open, m.close));
            // Every minute must trade. Even the one-price board, with 60,000 shares, has to spread
            // positive volume over all 241 minutes.
            EXPECT_GT(m.volume, 0);
            high = std::max(high, cents(m.high));
            low = std::min(low, cents(m.low));
            volume += static_cast<std::int64_t>(m.volume);
        }
        EXPECT_EQ(high, d.high);
        EXPECT_EQ(low, d.low);
        EXPECT_EQ(volume, d.volume);
    }
}

// The sealed cases close at the high, 1100 cents. In "one_price_board" all four prices are equal.
// In "failed_board" the bar touches 1100 but closes below it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MinuteBarsOfADay,
    ::testing::Values(DayCase{"ordinary", day(1000, 1042, 981, 1017, 3'456'700)},
                      DayCase{"falling", day(2500, 2511, 2302, 2310, 980'000)},
                      DayCase{"sealed_board", day(1020, 1100, 1012, 1100, 5'000'000)},
                      DayCase{"sealed_from_the_open", day(1100, 1100, 1067, 1100, 700'000)},
                      DayCase{"one_price_board", day(1100, 1100, 1100, 1100, 60'000)},
                      DayCase{"failed_board", day(1005, 1100, 990, 1040, 6'100'000)},
                      DayCase{"high_at_open_low_at_close", day(1500, 1500, 1400, 1400, 90'000)},
                      DayCase{"odd_shares", day(800, 812, 795, 801, 1'234'567)}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(MinuteBars, SameInputsSamePath) {
    const CentsBar d = day(1000, 1042, 981, 1017, 3'456'700);
    const auto a = generateMinuteBars(5, "600001", d);
    const auto b = generateMinuteBars(5, "600001", d);
    const auto other = generateMinuteBars(5, "600002", d);
    bool differs = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].close, b[i].close);
        EXPECT_EQ(a[i].volume, b[i].volume);
        // One differing close anywhere in the path is enough to show that the code feeds into the
        // path.
        differs = differs || a[i].close != other[i].close;
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace kobrel::service
