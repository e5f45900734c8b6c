/*
 * Walks the bars from the second on, takes each day's limit from the previous close and the code's
 * limit ratio, and marks a day First or Consecutive when its close reaches the limit, or Failed
 * when only its high does.
 */
#include "board-scan.hpp"

#include <algorithm>
#include <cmath>

#include "market/price-limits.hpp"

namespace kobrel::service::testing {

std::vector<BoardEvent> scanBoards(const std::vector<Bar>& bars, const std::string& code) {
    std::vector<BoardEvent> events;
    bool previousSealed = false;
    for (std::size_t i = 1; i < bars.size(); ++i) {
        const double previous = bars[i - 1].close;
        const double ratio = priceLimitRatio(code, bars[i].day, "");
        // Example: previous close 10.00 with ratio 0.1 gives round(1100) / 100 = 11.00, and
        // tolerance max(0.01, 0.0055) = 0.01, so a close of 10.99 already counts as sealed.
        const double limit = std::round(previous * (1 + ratio) * 100) / 100;
        const double tolerance = std::max(0.01, limit * 0.0005);
        const bool sealed = bars[i].close >= limit - tolerance;
        const bool touched = bars[i].high >= limit - tolerance;
        if (sealed)
            events.push_back({i, previousSealed ? BoardPattern::Consecutive : BoardPattern::First});
        else if (touched)
            events.push_back({i, BoardPattern::Failed});
        // A failed or untouched day resets this, so Consecutive needs the bar immediately before
        // to be sealed.
        previousSealed = sealed;
    }
    return events;
}

}  // namespace kobrel::service::testing
