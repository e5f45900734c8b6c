// The synthetic market checked against the market's rules as the front end applies them, over
// every instrument and every day it serves: a breach here is a wrong training in every test and
// demo, since received bars are used as they come.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "market/price-limits.hpp"
#include "market/synthetic-market.hpp"
#include "market/trading-calendar.hpp"
#include "test-server.hpp"

namespace kobrel::service::testing {
namespace {

// These range ends lie far outside any history, so bars() with them returns the whole series.
constexpr DayNumber kNoStart = -1'000'000;
constexpr DayNumber kNoEnd = 1'000'000;

// Every breach is counted and the first dozen are named: a list of thousands would hide the first.
class Breaches {
  public:
    void add(const Instrument& instrument, DayNumber day, const std::string& what) {
        // The count keeps rising past twelve, so the report gives the true total while only the
        // first twelve breaches are written out.
        if (++count_ > 12) return;
        text_ << "\n  " << instrument.code << " " << instrument.name << " " << formatDay(day)
              << ": " << what;
    }
    bool empty() const { return count_ == 0; }
    std::string report() const { return std::to_string(count_) + " breaches" + text_.str(); }

  private:
    std::size_t count_ = 0;
    std::ostringstream text_;
};

bool onTheCent(double price) {
    // The price in cents must be within 1e-6 of a whole number and above zero. 10.17 gives
    // 1017.0000000000001 and passes, 10.175 fails, and zero or negative prices fail.
    return std::abs(price * 100 - std::round(price * 100)) < 1e-6 && price > 0;
}

// llround rounds halves away from zero, so the last bit of error in a double price does not change
// the cent.
std::int64_t cents(double yuan) { return std::llround(yuan * 100); }

// At the upper limit as the front end's board scan and board state judge it, in doubles.
bool atUpperLimit(double price, double limit) {
    // The tolerance is the larger of one cent and five basis points. A limit of 11.00 accepts
    // 10.99 and up. A limit of 33.00 gives 0.0165, so 32.99 counts and 32.98 does not. The 1e-9
    // keeps 10.99 from being missed through error in the double.
    return price >= limit - std::max(0.01, limit * 0.0005) - 1e-9;
}

std::string minuteText(int minuteOfDay) {
    // 570 gives "09:30".
    const int hours = minuteOfDay / 60, minutes = minuteOfDay % 60;
    return (hours < 10 ? "0" : "") + std::to_string(hours) + ":" + (minutes < 10 ? "0" : "") +
           std::to_string(minutes);
}

void checkPrices(const Instrument& instrument, const Bar& bar, const std::string& what,
                 Breaches& breaches) {
    for (double price : {bar.open, bar.high, bar.low, bar.close}) {
        // The first price off the cent ends the checks for that bar, so a bad bar yields one
        // breach and not a run of them.
        if (!onTheCent(price)) {
            breaches.add(instrument, bar.day, what + " price " + std::to_string(price));
            return;
        }
    }
    if (bar.low > std::min(bar.open, bar.close) || bar.high < std::max(bar.open, bar.close))
        breaches.add(instrument, bar.day, what + " low/open/close/high out of order");
    // Written as !(volume >= 0) so that a NaN volume is caught as well as a negative one.
    if (!(bar.volume >= 0) || bar.volume != std::floor(bar.volume))
        breaches.add(instrument, bar.day, what + " volume " + std::to_string(bar.volume));
    // The amount is volume times a price the bar traded at, to the cent.
    if (bar.hasAmount && !(bar.amount >= bar.volume * bar.low - 0.005 &&
                           bar.amount <= bar.volume * bar.high + 0.005))
        breaches.add(instrument, bar.day, what + " amount " + std::to_string(bar.amount));
}

struct DayLimits {
    std::int64_t up;
    std::int64_t down;
};

// The previous close is rounded to whole cents first, so the limits are computed in integer cents,
// as the front end computes them.
DayLimits limitsOf(const Instrument& instrument, DayNumber day, double previousClose) {
    const double ratio = priceLimitRatio(instrument.code, day, instrument.name);
    const std::int64_t previous = cents(previousClose);
    return {limitUpCents(previous, ratio), limitDownCents(previous, ratio)};
}

void checkDailySeries(const MarketData& market, const Instrument& instrument, DayNumber dataEnd,
                      Breaches& breaches) {
    const std::vector<Bar> bars = market.bars(instrument, BarPeriod::Day, kNoStart, kNoEnd);
    if (bars.empty()) {
        breaches.add(instrument, instrument.listedDate, "no daily bars");
        return;
    }
    // A series must begin exactly on the listing day; an earlier or later first bar is a breach.
    if (bars.front().day != instrument.listedDate)
        breaches.add(instrument, bars.front().day, "first bar is not on the listing day");
    // A delisted name ends at its delisting date, and any other name ends at the data end.
    const DayNumber end = instrument.delisted ? instrument.delistedDate : dataEnd;
    if (bars.back().day > end) breaches.add(instrument, bars.back().day, "bar after the end");
    if (!instrument.delisted) {
        // The data end may fall on a non-trading day, so the walk goes back to the last trading
        // day at or before it. A listed name must have its final bar on that day.
        DayNumber lastTradingDay = dataEnd;
        while (!isTradingDay(lastTradingDay)) --lastTradingDay;
        if (bars.back().day != lastTradingDay)
            breaches.add(instrument, bars.back().day, "listed name stops before the data end");
    }
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const Bar& bar = bars[i];
        if (!isTradingDay(bar.day)) breaches.add(instrument, bar.day, "not a trading day");
        if (bar.minuteOfDay != kDailyBar) breaches.add(instrument, bar.day, "daily bar has a time");
        // Days must rise strictly, which also catches two bars on the same day.
        if (i > 0 && bar.day <= bars[i - 1].day)
            breaches.add(instrument, bar.day, "not after the bar before");
        checkPrices(instrument, bar, "day", breaches);
        // The first bar has no previous close, so it gets no limit check.
        if (i == 0) continue;
        const DayLimits limits = limitsOf(instrument, bar.day, bars[i - 1].close);
        if (cents(bar.high) > limits.up || cents(bar.low) < limits.down) {
            breaches.add(instrument, bar.day,
                         "range " + std::to_string(bar.low) + "–" + std::to_string(bar.high) +
                             " outside the limits " + std::to_string(limits.down) + "–" +
                             std::to_string(limits.up) + " cents");
        }
        // A close within tolerance of the limit is read as a sealed board, so it must sit exactly
        // on the limit. With an up limit of 1100 cents, a close of 10.99 is treated as sealed but
        // is 1099 cents, which is a breach.
        const double up = static_cast<double>(limits.up) / 100.0;
        if (atUpperLimit(bar.close, up) && cents(bar.close) != limits.up)
            breaches.add(instrument, bar.day, "sealed board closes off the limit price");
        if (atUpperLimit(bar.high, up) && cents(bar.high) != limits.up)
            breaches.add(instrument, bar.day, "touched board's high is off the limit price");
    }
}

void checkMinuteBars(const MarketData& market, const Instrument& instrument, DayNumber minuteStart,
                     Breaches& breaches) {
    const std::vector<Bar> days = market.bars(instrument, BarPeriod::Day, kNoStart, kNoEnd);
    const std::vector<Bar> minutes = market.bars(instrument, BarPeriod::Minute1, kNoStart, kNoEnd);
    const auto& session = sessionMinutes();
    // m is one cursor over the minute series shared by all days. It relies on minute bars being in
    // day order, with each day's bars together.
    std::size_t m = 0;
    for (std::size_t d = 0; d < days.size(); ++d) {
        const Bar& day = days[d];
        // Days before minuteStart are skipped without moving m. Any minute bar dated earlier
        // therefore stays at the cursor, and the next day then counts zero bars.
        if (day.day < minuteStart) continue;
        const std::size_t begin = m;
        while (m < minutes.size() && minutes[m].day == day.day) ++m;
        // A day with the wrong count skips its per-minute checks, since index k would no longer
        // match the session clock. m has already moved past that day's bars.
        if (m - begin != session.size()) {
            breaches.add(instrument, day.day, std::to_string(m - begin) + " minute bars");
            continue;
        }
        const DayLimits limits =
            d > 0 ? limitsOf(instrument, day.day, days[d - 1].close) : DayLimits{INT64_MAX, 0};
        // low starts far above any price, so the first minute sets it.
        double high = 0, low = 1e18, volume = 0;
        for (std::size_t k = 0; k < session.size(); ++k) {
            const Bar& bar = minutes[begin + k];
            if (bar.minuteOfDay != session[k]) {
                breaches.add(instrument, day.day,
                             "minute " + std::to_string(k) + " at " + minuteText(bar.minuteOfDay));
            }
            checkPrices(instrument, bar, minuteText(bar.minuteOfDay), breaches);
            if (cents(bar.high) > limits.up || cents(bar.low) < limits.down)
                breaches.add(instrument, day.day, minuteText(bar.minuteOfDay) + " past the limit");
            high = std::max(high, bar.high);
            low = std::min(low, bar.low);
            volume += bar.volume;
        }
        // Prices are compared as exact doubles. The minute bars must carry the very same values as
        // the day, not just the same cents.
        if (minutes[begin].open != day.open)
            breaches.add(instrument, day.day, "first minute does not open at the day's open");
        if (minutes[m - 1].close != day.close)
            breaches.add(instrument, day.day, "last minute does not close at the day's close");
        if (high != day.high || low != day.low)
            breaches.add(instrument, day.day, "minute extremes differ from the day's");
        if (volume != day.volume)
            breaches.add(instrument, day.day, "minute volumes do not add up to the day's");
    }
    // Minute bars left after the last daily bar are dated on days the daily series does not have.
    if (m != minutes.size()) {
        breaches.add(instrument, minutes[m].day, "minute bars on a day without a daily bar");
    }
}

struct MarketCase {
    const char* label;
    std::uint64_t seed;
    CivilDate dataEnd;
    CivilDate minuteStart;
};

// Lets gtest print the case by its label instead of its raw bytes.
void PrintTo(const MarketCase& c, std::ostream* os) { *os << c.label; }

class MarketRules : public ::testing::TestWithParam<MarketCase> {
  protected:
    // The settings are rebuilt from the current parameter on each call, so repeated calls in one
    // test agree.
    static SyntheticMarketSettings settings() {
        return {GetParam().seed, dayFromCivil(GetParam().dataEnd),
                dayFromCivil(GetParam().minuteStart)};
    }
};

TEST_P(MarketRules, DailyBarsKeepTheBoardLimitsFromListingToTheEnd) {
    const SyntheticMarket market(settings());
    Breaches breaches;
    for (const Instrument& instrument : market.instruments())
        checkDailySeries(market, instrument, settings().dataEnd, breaches);
    EXPECT_TRUE(breaches.empty()) << breaches.report();
}

TEST_P(MarketRules, MinuteBarsAgreeWithTheirDayInsideTheSessions) {
    const SyntheticMarket market(settings());
    Breaches breaches;
    for (const Instrument& instrument : market.instruments())
        checkMinuteBars(market, instrument, settings().minuteStart, breaches);
    EXPECT_TRUE(breaches.empty()) << breaches.report();
}

// The third case starts minute bars on 2020-08-17 and ends data on 2020-10-30. That spans the
// change of the 300 codes from a 0.1 to a 0.2 ratio, as the price-limits cases show. The label
// also names each test.
INSTANTIATE_TEST_SUITE_P(
    Markets, MarketRules,
    ::testing::Values(MarketCase{"default", 20260105, {2026, 12, 11}, {2026, 1, 5}},
                      MarketCase{"other_seed_weekend_end", 7, {2026, 6, 14}, {2026, 3, 2}},
                      MarketCase{
                          "minutes_across_the_chinext_reform", 31, {2020, 10, 30}, {2020, 8, 17}}),
    [](const auto& info) { return std::string(info.param.label); });

// Every field, including the doubles, must be exactly equal.
bool sameBar(const Bar& a, const Bar& b) {
    return a.day == b.day && a.minuteOfDay == b.minuteOfDay && a.open == b.open &&
           a.high == b.high && a.low == b.low && a.close == b.close && a.volume == b.volume &&
           a.amount == b.amount && a.hasAmount == b.hasAmount;
}

// A range answers exactly the bars of the whole series dated inside it, both ends included,
// whether the ends fall on trading days, weekends or outside the history.
TEST(SyntheticMarketRanges, CutTheSeriesAtBothEnds) {
    const auto market = sharedSyntheticMarket();
    Breaches breaches;
    const auto& list = market->instruments();
    // Every fifth instrument is sampled to keep the run short.
    for (std::size_t k = 0; k < list.size(); k += 5) {
        const Instrument& instrument = list[k];
        const std::vector<Bar> all = market->bars(instrument, BarPeriod::Day, kNoStart, kNoEnd);
        const DayNumber firstDay = all.front().day, lastDay = all.back().day;
        const DayNumber middle = all[all.size() / 2].day;
        // The ranges include ends that are inside and outside the history, single days, a reversed
        // range (middle + 1 to middle - 1) that must return nothing, and the whole market span.
        const std::vector<std::pair<DayNumber, DayNumber>> ranges = {
            {firstDay, lastDay},
            {firstDay - 40, firstDay},
            {firstDay + 1, middle},
            {middle, middle},
            {middle - 3, middle + 3},
            {middle + 1, middle - 1},
            {lastDay, lastDay + 400},
            {lastDay + 1, lastDay + 30},
            {firstDay - 30, firstDay - 1},
            {middle - 2, middle + 200},
            {kMarketOpeningDay, kTestDataEnd}};
        for (const auto& [first, last] : ranges) {
            std::vector<Bar> expected;
            // The expected answer is a filter over the full series, both ends included.
            for (const Bar& bar : all) {
                if (bar.day >= first && bar.day <= last) expected.push_back(bar);
            }
            const std::vector<Bar> got = market->bars(instrument, BarPeriod::Day, first, last);
            if (got.size() != expected.size() ||
                !std::equal(got.begin(), got.end(), expected.begin(), sameBar)) {
                breaches.add(instrument, first, "daily range to " + formatDay(last));
            }
        }
        // Minute ranges: a week across a weekend, one day, and a start before the minute start.
        const DayNumber minuteDay = std::max(kTestMinuteStart + 60, firstDay);
        const std::vector<Bar> week =
            market->bars(instrument, BarPeriod::Minute1, minuteDay - 3, minuteDay + 3);
        const std::vector<Bar> days =
            market->bars(instrument, BarPeriod::Day, minuteDay - 3, minuteDay + 3);
        // Each trading day in the week has 241 minute bars, and the minute bars must begin and end
        // on the same days as the daily bars.
        if (week.size() != days.size() * 241 ||
            (!week.empty() &&
             (week.front().day != days.front().day || week.back().day != days.back().day)))
            breaches.add(instrument, minuteDay, "minute week");
        const std::vector<Bar> early =
            market->bars(instrument, BarPeriod::Minute1, kTestMinuteStart - 20, kTestMinuteStart);
        // A range that starts before the minute start may return bars only from the minute start
        // onward.
        if (!early.empty() && early.front().day < kTestMinuteStart)
            breaches.add(instrument, early.front().day, "minute bar before the minute start");
    }
    EXPECT_TRUE(breaches.empty()) << breaches.report();
}

// Two markets of the same settings, asked in opposite orders, answer the same bars in every
// field, minute bars included.
TEST(SyntheticMarketRanges, SameRequestSameBars) {
    const SyntheticMarketSettings settings{20260105, kTestDataEnd, kTestMinuteStart};
    const SyntheticMarket one(settings);
    const SyntheticMarket two(settings);
    const auto& list = one.instruments();
    ASSERT_EQ(list.size(), two.instruments().size());
    Breaches breaches;
    // Counts down through every index to 0, so the first market is asked in reverse order.
    for (std::size_t k = list.size(); k-- > 0;) {
        const Instrument& a = list[k];
        const Instrument& b = two.instruments()[k];
        if (a.code != b.code || a.name != b.name || a.listedDate != b.listedDate ||
            a.delisted != b.delisted || a.delistedDate != b.delistedDate)
            breaches.add(a, a.listedDate, "instrument record differs");
    }
    for (std::size_t k = 0; k < list.size(); ++k) {
        const Instrument& instrument = list[k];
        // The second market's instrument comes from the other end of the list. The first market is
        // then looked up by that instrument's code, so each series is requested in opposite
        // orders.
        const Instrument& again = two.instruments()[list.size() - 1 - k];
        const auto x = two.bars(again, BarPeriod::Day, kNoStart, kNoEnd);
        const auto y = one.bars(*one.findInstrument(again.code), BarPeriod::Day, kNoStart, kNoEnd);
        if (x.size() != y.size() || !std::equal(x.begin(), x.end(), y.begin(), sameBar))
            breaches.add(again, again.listedDate, "daily series differs");
        // Only every ninth instrument has its last 40 days of minute bars compared.
        if (k % 9 != 0) continue;
        const DayNumber from = kTestDataEnd - 40;
        const auto p = one.bars(instrument, BarPeriod::Minute1, from, kTestDataEnd);
        const auto q =
            two.bars(*two.findInstrument(instrument.code), BarPeriod::Minute1, from, kTestDataEnd);
        if (p.size() != q.size() || !std::equal(p.begin(), p.end(), q.begin(), sameBar))
            breaches.add(instrument, from, "minute bars differ");
    }
    EXPECT_TRUE(breaches.empty()) << breaches.report();
}

}  // namespace
}  // namespace kobrel::service::testing
