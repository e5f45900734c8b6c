#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "market/market-data.hpp"

namespace kobrel::service {

// Market data read from a folder, so that tests can ask for exact series:
//
//   instruments.json | instruments.csv    the list (JSON: an array or {"items": [...]})
//   day/<code>.json | day/<code>.csv      daily bars of one instrument
//   minute1/<code>.json | minute1/<code>.csv
//
// JSON bars are an array of {date, open, high, low, close, volume[, amount]} (or {"bars": [...]});
// CSV files start with a header naming the same columns. Daily dates are "YYYY-MM-DD", minute
// dates "YYYY-MM-DD HH:MM". Everything is read and checked at start; a faulty file stops the
// service with a message naming it.
class FixtureMarket final : public MarketData {
  public:
    explicit FixtureMarket(const std::filesystem::path& folder);

    const std::vector<Instrument>& instruments() const override { return instruments_; }
    const Instrument* findInstrument(std::string_view code) const override;
    std::vector<Bar> bars(const Instrument& instrument, BarPeriod period, DayNumber first,
                          DayNumber last) const override;

  private:
    struct Series {
        std::vector<Bar> day;
        std::vector<Bar> minute1;
    };

    std::vector<Instrument> instruments_;
    std::unordered_map<std::string, std::size_t> indexByCode_;
    std::unordered_map<std::string, Series> series_;
};

}  // namespace kobrel::service
