#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "market/daily-generator.hpp"
#include "market/market-data.hpp"
#include "market/synthetic-universe.hpp"

namespace kobrel::service {

struct SyntheticMarketSettings {
    std::uint64_t seed = 20260105;
    DayNumber dataEnd = 0;
    DayNumber minuteStart = 0;
};

// The default market: generated, never stored. Each instrument's daily history is generated on
// first use and kept; minute bars are generated per request from the daily bar of their day.
class SyntheticMarket final : public MarketData {
  public:
    explicit SyntheticMarket(SyntheticMarketSettings settings);

    const std::vector<Instrument>& instruments() const override { return instruments_; }
    const Instrument* findInstrument(std::string_view code) const override;
    std::vector<Bar> bars(const Instrument& instrument, BarPeriod period, DayNumber first,
                          DayNumber last) const override;

    // The whole daily history in cents (generated on first use).
    const std::vector<CentsBar>& dailySeries(const Instrument& instrument) const;

  private:
    struct Slot {
        Board board = Board::ShanghaiMain;
        mutable std::once_flag generated;
        mutable std::vector<CentsBar> series;
    };

    SyntheticMarketSettings settings_;
    std::vector<Instrument> instruments_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::unordered_map<std::string, std::size_t> indexByCode_;
};

}  // namespace kobrel::service
