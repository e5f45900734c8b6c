#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "market/market-types.hpp"

namespace kobrel::service {

// What the market endpoints read from: the synthetic market or fixture files. Implementations are
// safe to call from several request threads at once.
class MarketData {
  public:
    virtual ~MarketData() = default;

    virtual const std::vector<Instrument>& instruments() const = 0;
    virtual const Instrument* findInstrument(std::string_view code) const = 0;

    // Bars dated from `first` to `last`, both days included, ascending.
    virtual std::vector<Bar> bars(const Instrument& instrument, BarPeriod period, DayNumber first,
                                  DayNumber last) const = 0;
};

}  // namespace kobrel::service
