// Properties of the synthetic market that the front end's engines rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "board-scan.hpp"
#include "market/price-limits.hpp"
#include "market/trading-calendar.hpp"
#include "test-server.hpp"

namespace kobrel::service::testing {
namespace {

// Converts a price to whole cents by rounding to the nearest: 10.07 gives 1007 even if the double
// lies just below 1007.
std::int64_t cents(double yuan) { return std::llround(yuan * 100); }

// Walks the whole instrument list once, checking each code's length, uniqueness and exchange, and
// tallies the categories that the lower bounds below demand.
TEST(SyntheticUniverse, CoversEveryBoardAndTheSpecialNames) {
    const auto market = sharedSyntheticMarket();
    std::map<std::string, int> prefixes;
    int listed = 0, delisted = 0, st = 0, marked = 0, before2000 = 0;
    std::set<std::string> codes;
    for (const Instrument& instrument : market->instruments()) {
        ASSERT_EQ(instrument.code.size(), 6u);
        EXPECT_TRUE(codes.insert(instrument.code).second) << "duplicate " << instrument.code;
        const std::string& code = instrument.code;
        // 688 codes count as a board of their own and all others by their first digit, e.g. 688123
        // gives '688' and 600123 gives '6'.
        const std::string board = code.starts_with("688") ? "688" : code.substr(0, 1);
        ++prefixes[board];
        // A code starting with 6 maps to SH, one starting with 0 or 3 to SZ, and anything else (4
        // and 8 in the board list below) to BJ.
        const char* expectedMarket = code.starts_with('6')                              ? "SH"
                                     : (code.starts_with('0') || code.starts_with('3')) ? "SZ"
                                                                                        : "BJ";
        EXPECT_EQ(instrument.market, expectedMarket) << code;
        instrument.delisted ? ++delisted : ++listed;
        if (isSpecialTreatmentName(instrument.name)) ++st;
        // Counts names carrying either of two marker words, separately from
        // isSpecialTreatmentName.
        if (instrument.name.find("退市") != std::string::npos ||
            instrument.name.find("风险警示") != std::string::npos)
            ++marked;
        if (instrument.listedDate < dayFromCivil({2000, 1, 1})) ++before2000;
        EXPECT_FALSE(instrument.industry.empty());
        // Listing dates must themselves be trading days, which the first-bar check in the next
        // test relies on.
        EXPECT_TRUE(isTradingDay(instrument.listedDate));
    }
    EXPECT_GE(listed, 150);
    EXPECT_GE(delisted, 3);
    EXPECT_GE(st, 3);
    EXPECT_GE(marked, 2);
    EXPECT_GE(before2000, 20);
    for (const char* board : {"6", "688", "0", "3", "4", "8"})
        EXPECT_GT(prefixes[board], 0) << board;
}

// For each instrument's full daily history: it starts on the listing day, ends no later than
// delisting, moves forward over trading days only, keeps prices positive in whole cents with high
// and low enclosing open and close, and never passes the price limit set from the previous close.
TEST(SyntheticDailyBars, StayInsideTheLimitsWithConsistentPrices) {
    const auto market = sharedSyntheticMarket();
    std::size_t longest = 0;
    for (const Instrument& instrument : market->instruments()) {
        const std::vector<Bar> bars =
            market->bars(instrument, BarPeriod::Day, kMarketOpeningDay, kTestDataEnd);
        ASSERT_FALSE(bars.empty()) << instrument.code;
        longest = std::max(longest, bars.size());
        EXPECT_EQ(bars.front().day, instrument.listedDate) << instrument.code;
        if (instrument.delisted) {
            EXPECT_LE(bars.back().day, instrument.delistedDate) << instrument.code;
        }
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const Bar& bar = bars[i];
            SCOPED_TRACE(instrument.code + " " + formatDay(bar.day));
            ASSERT_TRUE(isTradingDay(bar.day));
            if (i > 0) {
                ASSERT_GT(bar.day, bars[i - 1].day);
            }
            for (double price : {bar.open, bar.high, bar.low, bar.close}) {
                ASSERT_GT(price, 0);
                // A price survives the round trip to cents and back only if it has at most two
                // decimals, as the limit arithmetic in cents needs.
                ASSERT_DOUBLE_EQ(price, static_cast<double>(cents(price)) / 100.0)
                    << "not whole cents";
            }
            ASSERT_GE(bar.high, std::max(bar.open, bar.close));
            ASSERT_LE(bar.low, std::min(bar.open, bar.close));
            ASSERT_GT(bar.volume, 0);
            ASSERT_GT(bar.amount, 0);
            if (i == 0) continue;
            // The limit comes from the previous bar's close in cents, with a ratio that can depend
            // on code, day and name.
            const std::int64_t previous = cents(bars[i - 1].close);
            const double ratio = priceLimitRatio(instrument.code, bar.day, instrument.name);
            ASSERT_LE(cents(bar.high), limitUpCents(previous, ratio));
            ASSERT_GE(cents(bar.low), limitDownCents(previous, ratio));
        }
    }
    // At least one instrument has 8000 or more daily bars.
    EXPECT_GE(longest, 8000u);
}

TEST(SyntheticDailyBars, RecentHistoryHoldsEveryKindOfBoard) {
    const auto market = sharedSyntheticMarket();
    // Only events on the last 150 days count; fetching from 30 days earlier gives scanBoards
    // earlier bars to judge the first days of the window by.
    const DayNumber windowStart = kTestDataEnd - 150;
    std::map<BoardPattern, int> instrumentsWith;
    for (const Instrument& instrument : market->instruments()) {
        if (instrument.delisted || isSpecialTreatmentName(instrument.name)) continue;
        const std::vector<Bar> bars =
            market->bars(instrument, BarPeriod::Day, windowStart - 30, kTestDataEnd);
        // A set, so an instrument with several events of one pattern counts once for that pattern.
        std::set<BoardPattern> seen;
        for (const BoardEvent& event : scanBoards(bars, instrument.code)) {
            if (bars[event.index].day >= windowStart) seen.insert(event.pattern);
        }
        for (BoardPattern pattern : seen) ++instrumentsWith[pattern];
    }
    EXPECT_GE(instrumentsWith[BoardPattern::First], 40);
    EXPECT_GE(instrumentsWith[BoardPattern::Consecutive], 20);
    EXPECT_GE(instrumentsWith[BoardPattern::Failed], 20);
}

TEST(SyntheticMarket, SameSeedSameDataWhateverTheOrderOfRequests) {
    const SyntheticMarketSettings settings{77, kTestDataEnd, kTestMinuteStart};
    const SyntheticMarket forward(settings);
    const SyntheticMarket backward(settings);
    const auto& list = forward.instruments();
    ASSERT_EQ(list.size(), backward.instruments().size());
    // Every seventh instrument, asked for in opposite orders.
    std::vector<std::size_t> sample;
    // Indices 0, 7, 14, and so on, up to the end of the list.
    for (std::size_t k = 0; k < list.size(); k += 7) sample.push_back(k);
    std::vector<std::vector<Bar>> first;
    for (std::size_t k : sample)
        first.push_back(forward.bars(list[k], BarPeriod::Day, 0, kTestDataEnd));
    // Counts s down from sample.size() - 1 to 0; testing before the decrement stops the loop
    // before the unsigned index wraps.
    for (std::size_t s = sample.size(); s-- > 0;) {
        // Looked up by code in the second market, so the instrument object is that market's own.
        const Instrument& instrument = *backward.findInstrument(list[sample[s]].code);
        const auto second = backward.bars(instrument, BarPeriod::Day, 0, kTestDataEnd);
        ASSERT_EQ(second.size(), first[s].size());
        for (std::size_t i = 0; i < second.size(); ++i) {
            // Exact equality: the same seed must give identical closes and volumes whichever
            // instrument was built first.
            ASSERT_EQ(second[i].close, first[s][i].close);
            ASSERT_EQ(second[i].volume, first[s][i].volume);
        }
    }
    // A different seed must change the list, compared here through the first and last names.
    const SyntheticMarket other(SyntheticMarketSettings{78, kTestDataEnd, kTestMinuteStart});
    EXPECT_NE(other.instruments().front().name + other.instruments().back().name,
              list.front().name + list.back().name);
}

// The service's data end is today unless set, so it moves on between two runs. A daily training
// addresses its bars by position and is resumed on bars fetched again: the history it was made
// on must come back the same, apart from the recent months that are kept free of suspensions
// and carry the planted boards.
TEST(SyntheticMarket, HistoryBeforeTheRecentWindowStaysWhenTheDataEndMovesOn) {
    const auto earlier = sharedSyntheticMarket();
    const DayNumber stableUntil = boardEventWindowStart(kTestDataEnd) - 31;
    for (const DayNumber laterEnd : {kTestDataEnd + 3, kTestDataEnd + 45}) {
        SCOPED_TRACE("data end " + formatDay(laterEnd));
        // Only the data end differs from the shared market's settings; histories are compared up
        // to stableUntil.
        const SyntheticMarket later(SyntheticMarketSettings{20260105, laterEnd, kTestMinuteStart});
        for (const Instrument& instrument : earlier->instruments()) {
            const Instrument* again = later.findInstrument(instrument.code);
            ASSERT_NE(again, nullptr) << instrument.code;
            const auto before = earlier->bars(instrument, BarPeriod::Day, 0, stableUntil);
            const auto after = later.bars(*again, BarPeriod::Day, 0, stableUntil);
            ASSERT_EQ(after.size(), before.size()) << instrument.code;
            for (std::size_t i = 0; i < before.size(); ++i) {
                const Bar& a = before[i];
                const Bar& b = after[i];
                // Every field except amount must match exactly.
                ASSERT_TRUE(a.day == b.day && a.open == b.open && a.high == b.high &&
                            a.low == b.low && a.close == b.close && a.volume == b.volume)
                    << instrument.code << " " << formatDay(a.day);
            }
        }
    }
}

TEST(SyntheticMarket, ListIsAsOfTheDataEnd) {
    // A market ending on 2015-06-01 may list only instruments listed by then, and may mark as
    // delisted only those gone strictly before it.
    const SyntheticMarket early(
        SyntheticMarketSettings{20260105, dayFromCivil({2015, 6, 1}), kTestMinuteStart});
    for (const Instrument& instrument : early.instruments()) {
        EXPECT_LE(instrument.listedDate, dayFromCivil({2015, 6, 1}));
        if (!instrument.delisted) continue;
        EXPECT_LT(instrument.delistedDate, dayFromCivil({2015, 6, 1}));
    }
    // So the longer market holds instruments the early one does not.
    EXPECT_LT(early.instruments().size(), sharedSyntheticMarket()->instruments().size());
}

}  // namespace
}  // namespace kobrel::service::testing
