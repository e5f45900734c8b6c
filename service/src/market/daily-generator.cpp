/*
 * Builds a deterministic synthetic daily history in whole cents for one instrument from a seed and
 * its code. Three separately seeded streams are used: one for the price profile and every day's
 * prices and volumes, one for suspensions and one for planted board events. The trading days are
 * gathered first, then limit-up episodes are planned over the recent window. Each bar is then
 * derived from the previous close within the board's price limits. toBar turns a cents bar into
 * yuan.
 */
#include "market/daily-generator.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "market/price-limits.hpp"
#include "market/seeded-random.hpp"
#include "market/trading-calendar.hpp"

namespace kobrel::service {

namespace {

// Normal is an ordinary day. Calm brackets a planted episode with its change held to half the
// limit. Sealed closes at limit up, and Failed touches limit up but closes below it.
enum class DayPlan { Normal, Calm, Sealed, Failed };

// Every day trades at least this many shares, so that its minutes can each hold a lot.
constexpr std::int64_t kMinimumDayVolume = 100 * 600;

struct Profile {
    std::int64_t startCents;
    double volatility;  // daily, as a fraction
    double anchorLog;   // log price the series drifts back towards
    double baseVolume;  // shares
};

// Always makes three draws from the stream before any price: a start price log-uniform in 4–40
// yuan, a daily volatility of 1.3–2.6% and a volume log-uniform in 2e6–4e7 shares. Board scaling
// then applies; for example, Star turns a 10 yuan draw into 22 yuan and 0.02 volatility into
// 0.027.
Profile profileFor(Board board, SeededRandom& random) {
    Profile profile{};
    double startYuan = std::exp(random.uniform(std::log(4.0), std::log(40.0)));
    double volatility = random.uniform(0.013, 0.026);
    double volume = std::exp(random.uniform(std::log(2e6), std::log(4e7)));
    switch (board) {
        case Board::Star:
            startYuan *= 2.2;
            volatility *= 1.35;
            volume *= 0.35;
            break;
        case Board::ChiNext:
            startYuan *= 1.4;
            volatility *= 1.25;
            volume *= 0.6;
            break;
        case Board::Beijing:
            volatility *= 1.5;
            volume *= 0.12;
            break;
        default:
            break;
    }
    // The start price is floored at 200 cents, and the drift anchor begins at the log of that
    // starting price.
    profile.startCents = std::max<std::int64_t>(200, std::llround(startYuan * 100));
    profile.volatility = volatility;
    profile.anchorLog = std::log(static_cast<double>(profile.startCents));
    profile.baseVolume = volume;
    return profile;
}

// The upper bound wins when low exceeds high, since max is applied before min.
std::int64_t clampCents(std::int64_t value, std::int64_t low, std::int64_t high) {
    return std::min(high, std::max(low, value));
}

// Rounds to the nearest whole cent, for example 1234 × 1.1 = 1357.4 → 1357.
std::int64_t scaled(std::int64_t cents, double factor) {
    return std::llround(static_cast<double>(cents) * factor);
}

// The board events of the recent window, by trading-day index into `days`.
std::map<std::size_t, DayPlan> plantBoardEvents(const std::vector<DayNumber>& days,
                                                DayNumber windowStart, SeededRandom& random) {
    // `first` is the index of the first trading day on or after the window start. No events are
    // planned when fewer than 12 trading days fall from there or the window begins at the very
    // first day. Even with room, 15% of histories get none.
    std::map<std::size_t, DayPlan> plan;
    const auto first = static_cast<std::size_t>(
        std::lower_bound(days.begin(), days.end(), windowStart) - days.begin());
    // Room for a calm day before and the longest run after.
    if (days.size() < first + 12 || first == 0) return plan;
    if (!random.chance(0.85)) return plan;

    const int episodes = static_cast<int>(random.between(1, 3));
    for (int e = 0; e < episodes; ++e) {
        // Starting at least one day after `first` leaves start − 1 inside the window for the
        // leading calm day.
        const std::size_t start = static_cast<std::size_t>(random.between(
            static_cast<std::int64_t>(first) + 1, static_cast<std::int64_t>(days.size()) - 2));
        const double kind = random.uniform();
        std::vector<DayPlan> run;
        // The episode kinds are weighted 30% single board, 30% a run of 2–4 boards, 20% failed
        // board and 20% board then failure.
        if (kind < 0.3) {
            run = {DayPlan::Sealed};  // a first board
        } else if (kind < 0.6) {
            const int length = static_cast<int>(random.between(2, 4));  // a consecutive run
            run.assign(static_cast<std::size_t>(length), DayPlan::Sealed);
        } else if (kind < 0.8) {
            run = {DayPlan::Failed};
        } else {
            run = {DayPlan::Sealed, DayPlan::Failed};
        }
        // Overlapping episodes would blur the patterns; skip a clash.
        bool clash = false;
        // Scans the whole footprint from the leading calm day to the trailing one, so no two
        // episodes share any day, calm borders included.
        for (std::size_t k = start - 1; k <= start + run.size() && k < days.size(); ++k) {
            if (plan.contains(k)) clash = true;
        }
        if (clash) continue;
        plan[start - 1] = DayPlan::Calm;
        // An episode near the end of the days is cut short, and its trailing calm day is dropped
        // if it would fall past the end.
        for (std::size_t k = 0; k < run.size() && start + k < days.size(); ++k)
            plan[start + k] = run[k];
        if (start + run.size() < days.size()) plan[start + run.size()] = DayPlan::Calm;
    }
    return plan;
}

}  // namespace

// Divides cents by 100 to get yuan, leaves volume in shares, and marks the amount as present.
Bar toBar(const CentsBar& bar) {
    Bar out;
    out.day = bar.day;
    out.open = static_cast<double>(bar.open) / 100.0;
    out.high = static_cast<double>(bar.high) / 100.0;
    out.low = static_cast<double>(bar.low) / 100.0;
    out.close = static_cast<double>(bar.close) / 100.0;
    out.volume = static_cast<double>(bar.volume);
    out.amount = static_cast<double>(bar.amount) / 100.0;
    out.hasAmount = true;
    return out;
}

std::vector<CentsBar> generateDailySeries(const DailySeriesRequest& request) {
    const Instrument& instrument = *request.instrument;
    SeededRandom random(streamSeed(request.seed, instrument.code, 1));
    // Suspensions and the planted boards draw from streams of their own: how often they draw
    // depends on the data end, and the prices drawn after them must not, or every history would
    // change each time the data end moves on.
    SeededRandom suspensions(streamSeed(request.seed, instrument.code, 2));
    SeededRandom boards(streamSeed(request.seed, instrument.code, 3));
    const Profile profile = profileFor(request.board, random);

    const DayNumber last =
        instrument.delisted ? std::min(request.dataEnd, instrument.delistedDate) : request.dataEnd;
    const DayNumber windowStart = boardEventWindowStart(request.dataEnd);

    // Trading days, with the odd suspension before the recent window.
    std::vector<DayNumber> days;
    // Suspensions happen only more than 30 days before the window and never before the first kept
    // day. At 0.12% per day they skip the current day plus 1–20 more; for example, a draw of 5 at
    // day d removes days d through d+5.
    for (DayNumber day = instrument.listedDate; day <= last; ++day) {
        if (!isTradingDay(day)) continue;
        if (day < windowStart - 30 && !days.empty() && suspensions.chance(0.0012)) {
            day += static_cast<DayNumber>(suspensions.between(1, 20));
            continue;
        }
        days.push_back(day);
    }
    // No trading days between listing and the last day yields an empty history.
    if (days.empty()) return {};

    const std::map<std::size_t, DayPlan> events = plantBoardEvents(days, windowStart, boards);

    std::vector<CentsBar> bars;
    bars.reserve(days.size());
    double anchorLog = profile.anchorLog;
    double regime = 1.0;

    for (std::size_t i = 0; i < days.size(); ++i) {
        const DayNumber day = days[i];
        CentsBar bar;
        bar.day = day;

        // Slowly wandering level and volatility regime.
        anchorLog += random.normal() * 0.004;
        anchorLog = std::clamp(anchorLog, std::log(300.0), std::log(15000.0));
        if (random.chance(0.01)) regime = random.uniform(0.7, 1.6);
        const double sigma = profile.volatility * regime;

        // The listing day has no previous close and no limit: it opens at the start price and
        // closes between −5% and +30%.
        if (i == 0) {
            // The listing day trades freely around the issue price.
            bar.open = profile.startCents;
            bar.close = scaled(profile.startCents, 1.0 + random.uniform(-0.05, 0.3));
            bar.high = scaled(std::max(bar.open, bar.close), 1.0 + random.uniform(0.0, 0.06));
            bar.low = scaled(std::min(bar.open, bar.close), 1.0 - random.uniform(0.0, 0.05));
        } else {
            const std::int64_t previous = bars.back().close;
            const double ratio = priceLimitRatio(instrument.code, day, instrument.name);
            const std::int64_t up = limitUpCents(previous, ratio);
            // The limit-down price is kept at least one cent so that later logs and ratios stay
            // defined.
            const std::int64_t down = std::max<std::int64_t>(1, limitDownCents(previous, ratio));
            // Ordinary and failed closes stay more than this tolerance below limit up, so only
            // planned boards close at the limit.
            const std::int64_t tolerance = limitToleranceCents(up);

            DayPlan plan = DayPlan::Normal;
            // Planted events take precedence. Before the window, each day has a 0.6% chance of a
            // sealed board and a further 0.3% chance of a failed one.
            if (const auto found = events.find(i); found != events.end()) {
                plan = found->second;
            } else if (day < windowStart) {
                const double draw = random.uniform();
                if (draw < 0.006)
                    plan = DayPlan::Sealed;
                else if (draw < 0.009)
                    plan = DayPlan::Failed;
            }

            if (plan == DayPlan::Sealed) {
                bar.close = up;
                bar.high = up;
                // In one sealed board out of five the price opens at the limit; half of those
                // never leave it, giving a one-price bar.
                if (random.chance(0.2)) {
                    bar.open = up;  // sealed from the open
                    bar.low = random.chance(0.5) ? up : clampCents(scaled(up, 0.97), down, up);
                } else {
                    bar.open = clampCents(
                        scaled(previous, 1.0 + random.uniform(-0.02, ratio * 0.6)), down, up);
                    bar.low = clampCents(scaled(bar.open, 1.0 - random.uniform(0.0, 0.03)), down,
                                         bar.open);
                }
            } else if (plan == DayPlan::Failed) {
                // The high touches limit up, while the close falls between 1.5% and 0.7 × ratio
                // below it, capped under the tolerance.
                bar.high = up;
                const std::int64_t highestClose = up - tolerance - 1;
                bar.close = clampCents(scaled(up, 1.0 - random.uniform(0.015, ratio * 0.7)), down,
                                       highestClose);
                bar.open = clampCents(scaled(previous, 1.0 + random.uniform(-0.015, ratio * 0.4)),
                                      down, highestClose);
                bar.low = clampCents(
                    scaled(std::min(bar.open, bar.close), 1.0 - random.uniform(0.0, 0.03)), down,
                    std::min(bar.open, bar.close));
            } else {
                const double logPrice = std::log(static_cast<double>(previous));
                // Mean reversion pulls the log price toward the anchor. For example, 1000 cents
                // against an anchor of log 800 gives a gap near 0.223 and a drift near −0.00067.
                const double drift = -0.003 * (logPrice - anchorLog);
                double change = drift + sigma * random.normal();
                // With a 10% limit, calm days move at most ±5%.
                if (plan == DayPlan::Calm) change = std::clamp(change, -ratio * 0.5, ratio * 0.5);
                // Ordinary days keep clear of the upper limit; boards come from the plan above.
                const std::int64_t ceiling = up - tolerance - 1;
                bar.close = clampCents(scaled(previous, 1.0 + change), down, ceiling);
                bar.open = clampCents(scaled(previous, 1.0 + sigma * 0.35 * random.normal()), down,
                                      ceiling);
                const std::int64_t top = std::max(bar.open, bar.close);
                const std::int64_t bottom = std::min(bar.open, bar.close);
                bar.high = clampCents(scaled(top, 1.0 + std::abs(random.normal()) * sigma * 0.45),
                                      top, ceiling);
                bar.low = clampCents(scaled(bottom, 1.0 - std::abs(random.normal()) * sigma * 0.45),
                                     down, bottom);
            }
        }

        // The move is the absolute close change relative to the previous close; it is zero on the
        // listing day.
        const double move = bars.empty()
                                ? 0.0
                                : std::abs(static_cast<double>(bar.close - bars.back().close)) /
                                      static_cast<double>(bars.back().close);
        // Lognormal noise on the base volume, raised with the move measured in volatilities and
        // capped at five: a 4% move at 0.02 volatility gives a factor of 4, with 8.5 the most.
        double shares = profile.baseVolume * std::exp(0.35 * random.normal()) *
                        (1.0 + 1.5 * std::min(5.0, move / profile.volatility));
        // A one-price board trades thinly, at 15% of the usual volume.
        if (bar.open == bar.close && bar.high == bar.low) shares *= 0.15;  // a one-price board
        // Rounded to whole lots of 100 shares, with a floor of 60,000 shares.
        bar.volume = std::max<std::int64_t>(kMinimumDayVolume, std::llround(shares / 100.0) * 100);
        const double typical = static_cast<double>(bar.open + bar.high + bar.low + bar.close) / 4.0;
        // The mean of the four cent prices times the shares gives the amount in cents.
        bar.amount = std::llround(typical * static_cast<double>(bar.volume));
        bars.push_back(bar);
    }
    return bars;
}

}  // namespace kobrel::service
