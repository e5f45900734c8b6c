/*
 * Builds one synthetic day's minute bars in whole cents from its daily CentsBar. It seeds a random
 * stream from the seed, the code and the day. It pins anchor minutes: the open at index 0, the
 * close at the last index, and a random minute for the high or low when either lies outside open
 * and close. Consecutive anchors are joined with clamped Brownian bridges, and the day's volume is
 * spread over the minutes by random weights. Each bar opens at the previous minute's close, with
 * small wicks kept inside the day's range. Every draw comes from the one stream in a fixed order,
 * so equal inputs give equal bars.
 */
#include "market/minute-generator.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "market/seeded-random.hpp"
#include "market/trading-calendar.hpp"

namespace kobrel::service {

namespace {

// This is the index of the closing minute.
constexpr int kLast = kMinutesPerDay - 1;

struct Anchor {
    int index;
    std::int64_t price;
};

// Fills path[a+1 … b-1] with a Brownian bridge from path[a] to path[b], kept inside [low, high].
void bridge(std::array<std::int64_t, kMinutesPerDay>& path, int a, int b, double step,
            std::int64_t low, std::int64_t high, SeededRandom& random) {
    // Adjacent anchors have no minutes between them to fill.
    if (b - a < 2) return;
    std::array<double, kMinutesPerDay> walk{};
    // walk[a] stays 0 because the array starts zeroed. walk[b] is the walk's full drift over the
    // gap.
    for (int i = a + 1; i <= b; ++i) walk[i] = walk[i - 1] + step * random.normal();
    const double start = static_cast<double>(path[a]);
    const double end = static_cast<double>(path[b]);
    for (int i = a + 1; i < b; ++i) {
        const double t = static_cast<double>(i - a) / (b - a);
        // Subtracting walk[b]*t removes the drift in proportion, so the noise is zero at both ends
        // and the path meets path[a] and path[b] exactly. At t = 0.5, for example, half of walk[b]
        // is removed.
        const double value = start + (end - start) * t + (walk[i] - walk[b] * t);
        path[i] = std::clamp<std::int64_t>(std::llround(value), low, high);
    }
}

}  // namespace

std::vector<Bar> generateMinuteBars(std::uint64_t seed, std::string_view code,
                                    const CentsBar& day) {
    SeededRandom random(
        streamSeed(seed, code, 0x6D696E00ULL + static_cast<std::uint64_t>(day.day)));
    const std::int64_t open = day.open, high = day.high, low = day.low, close = day.close;
    const auto& minutes = sessionMinutes();

    // Closes of every minute; index 0 is the opening auction at 09:30.
    std::array<std::int64_t, kMinutesPerDay> path{};
    path[0] = open;
    path[kLast] = close;

    // A day that closes at its high counts as sealed. The high > low test excludes a flat day,
    // where every price is equal.
    const bool sealedAtClose = close == high && high > low;
    std::vector<Anchor> anchors = {{0, open}, {kLast, close}};
    int highIndex = -1;
    // Even when sealed, with high equal to close, the high gets an earlier anchor at minute 20 to
    // 200, so the price reaches the high before the close.
    if (high > std::max(open, close) || sealedAtClose) {
        // A sealed board is reached during the session and held until the close.
        highIndex = sealedAtClose ? static_cast<int>(random.between(20, 200))
                                  : static_cast<int>(random.between(1, kLast - 1));
        anchors.push_back({highIndex, high});
    }
    if (low < std::min(open, close)) {
        int lowIndex = 0;
        do {
            lowIndex = static_cast<int>(
                random.between(1, highIndex > 0 && sealedAtClose ? highIndex - 1 : kLast - 1));
        } while (lowIndex == highIndex);
        anchors.push_back({lowIndex, low});
    }
    std::sort(anchors.begin(), anchors.end(),
              [](const Anchor& x, const Anchor& y) { return x.index < y.index; });
    // Sorting lets the loop below bridge each anchor to the next in time order.
    for (const Anchor& anchor : anchors) path[anchor.index] = anchor.price;

    // This is the noise per minute. For example, a day range of 155 cents gives 155/15.49*0.6,
    // about 6 cents; the floor is 1 cent.
    const double step = std::max(1.0, static_cast<double>(high - low) / std::sqrt(240.0) * 0.6);
    for (std::size_t k = 0; k + 1 < anchors.size(); ++k) {
        const int a = anchors[k].index;
        const int b = anchors[k + 1].index;
        // After the sealing minute the price stays at the high, with no bridge.
        if (sealedAtClose && a >= highIndex) {
            for (int i = a + 1; i < b; ++i) path[i] = high;
        } else {
            bridge(path, a, b, step, low, high, random);
        }
    }

    // Volume: heavy at the open and into the close, thin while a board is sealed.
    std::array<double, kMinutesPerDay> weights{};
    double weightSum = 0;
    for (int i = 0; i < kMinutesPerDay; ++i) {
        double w =
            i == 0 ? 4.0 : 1.0 + 1.6 * std::exp(-i / 18.0) + 1.1 * std::exp(-(kLast - i) / 14.0);
        w *= std::exp(0.45 * random.normal());
        if (sealedAtClose && i > highIndex) w *= 0.25;
        weights[i] = w;
        weightSum += w;
    }
    // Whole lots of 100, at least one a minute; the remainder by largest share.
    const std::int64_t lots = day.volume / 100;
    const std::int64_t oddShares = day.volume % 100;
    std::array<std::int64_t, kMinutesPerDay> volumeLots{};
    std::array<std::pair<double, int>, kMinutesPerDay> remainders{};
    std::int64_t given = 0;
    // For example, a volume of 30050 gives 300 lots and 50 odd shares. Each minute gets 1 lot, and
    // the spare 59 lots are split by weight. When lots < 241, every minute starts at 0 and all
    // remainders are 0. The ties then sort by index, so 100 lots go one each to minutes 0 to 99.
    const std::int64_t spare = std::max<std::int64_t>(0, lots - kMinutesPerDay);
    const std::int64_t floorLots = lots >= kMinutesPerDay ? 1 : 0;
    for (int i = 0; i < kMinutesPerDay; ++i) {
        const double exact = static_cast<double>(spare) * weights[i] / weightSum;
        const auto whole = static_cast<std::int64_t>(std::floor(exact));
        volumeLots[i] = floorLots + whole;
        given += volumeLots[i];
        remainders[i] = {exact - static_cast<double>(whole), i};
    }
    std::sort(remainders.begin(), remainders.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? x.first > y.first : x.second < y.second;
    });
    // This hands out the lots lost to flooring, one per minute, largest remainder first, until the
    // total equals lots.
    for (std::size_t k = 0; given < lots; k = (k + 1) % remainders.size(), ++given) {
        ++volumeLots[remainders[k].second];
    }

    std::vector<Bar> bars;
    bars.reserve(kMinutesPerDay);
    for (int i = 0; i < kMinutesPerDay; ++i) {
        // Each bar opens at the previous minute's close, so the bars chain.
        const std::int64_t barOpen = i == 0 ? open : path[i - 1];
        const std::int64_t barClose = path[i];
        std::int64_t barHigh = std::max(barOpen, barClose);
        std::int64_t barLow = std::min(barOpen, barClose);
        // The auction bar gets no wicks. Other wicks are clamped to the day's high and low.
        if (i > 0) {
            const double wick = step * 0.5;
            barHigh = std::min<std::int64_t>(
                high, barHigh + std::llround(std::abs(random.normal()) * wick));
            barLow = std::max<std::int64_t>(
                low, barLow - std::llround(std::abs(random.normal()) * wick));
        }
        Bar bar;
        bar.day = day.day;
        bar.minuteOfDay = minutes[static_cast<std::size_t>(i)];
        bar.open = static_cast<double>(barOpen) / 100.0;
        bar.high = static_cast<double>(barHigh) / 100.0;
        bar.low = static_cast<double>(barLow) / 100.0;
        bar.close = static_cast<double>(barClose) / 100.0;
        // The odd shares go on the last bar, so the bars' volumes sum to the day's volume.
        const std::int64_t shares = volumeLots[i] * 100 + (i == kLast ? oddShares : 0);
        bar.volume = static_cast<double>(shares);
        const double typical = static_cast<double>(barOpen + barHigh + barLow + barClose) / 4.0;
        // typical is in cents, so typical times shares is the amount in cents. It is rounded to a
        // whole cent, then converted to yuan.
        bar.amount =
            static_cast<double>(std::llround(typical * static_cast<double>(shares))) / 100.0;
        bar.hasAmount = true;
        bars.push_back(bar);
    }
    return bars;
}

}  // namespace kobrel::service
