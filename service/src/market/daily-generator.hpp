#pragma once

#include <cstdint>
#include <vector>

#include "market/market-types.hpp"

namespace kobrel::service {

// One synthetic day in whole cents and shares.
struct CentsBar {
    DayNumber day = 0;
    std::int64_t open = 0;
    std::int64_t high = 0;
    std::int64_t low = 0;
    std::int64_t close = 0;
    std::int64_t volume = 0;  // shares, a whole number of lots of 100
    std::int64_t amount = 0;  // cents
};

struct DailySeriesRequest {
    std::uint64_t seed = 0;
    const Instrument* instrument = nullptr;
    Board board = Board::ShanghaiMain;
    DayNumber dataEnd = 0;
};

// The daily history of one instrument from its listing day to the data end (or its last trading
// day when delisted). Every close stays within the board's limit of the previous close; the last
// 150 calendar days carry first, consecutive and failed limit-up boards, and the 30 days before
// them have no suspension. Everything older stays as it was when the data end moves on later.
std::vector<CentsBar> generateDailySeries(const DailySeriesRequest& request);

// The first day of the window in which board events are planted.
inline DayNumber boardEventWindowStart(DayNumber dataEnd) { return dataEnd - 150; }

Bar toBar(const CentsBar& bar);

}  // namespace kobrel::service
