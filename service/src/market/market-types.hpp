#pragma once

#include <cstdint>
#include <string>

#include "core/civil-date.hpp"

namespace kobrel::service {

enum class Board { ShanghaiMain, Star, ShenzhenMain, ChiNext, Beijing };

struct Instrument {
    std::string code;
    std::string name;
    std::string market;  // "SH", "SZ" or "BJ"
    std::string industry;
    DayNumber listedDate = 0;
    bool delisted = false;
    DayNumber delistedDate = 0;  // last trading day when delisted
};

// Minute of the trading day for a 1-minute bar, or kDailyBar for a daily bar.
inline constexpr std::int16_t kDailyBar = -1;

// Prices in yuan. The synthetic market produces whole cents; fixtures are served as given.
struct Bar {
    DayNumber day = 0;
    std::int16_t minuteOfDay = kDailyBar;  // minutes after midnight, e.g. 570 = 09:30
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double volume = 0;
    double amount = 0;
    bool hasAmount = false;
};

enum class BarPeriod { Day, Minute1 };

}  // namespace kobrel::service
