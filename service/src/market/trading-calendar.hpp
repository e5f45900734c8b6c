#pragma once

#include <array>
#include <cstdint>

#include "core/civil-date.hpp"

namespace kobrel::service {

// The market's first trading day.
inline const DayNumber kMarketOpeningDay = dayFromCivil({1990, 12, 19});

// Trading days are the weekdays.
bool isTradingDay(DayNumber day);

// 241 one-minute bars a day: 09:30 (the opening auction), 09:31–11:30 and 13:01–15:00.
inline constexpr int kMinutesPerDay = 241;
const std::array<std::int16_t, kMinutesPerDay>& sessionMinutes();

}  // namespace kobrel::service
