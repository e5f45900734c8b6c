/*
 * Defines the calendar rules: weekdays are trading days, and one fixed table gives the minute of
 * each bar in a day.
 */
#include "market/trading-calendar.hpp"

namespace kobrel::service {

// weekdayOf values below 5 are taken as the weekdays.
bool isTradingDay(DayNumber day) { return weekdayOf(day) < 5; }

const std::array<std::int16_t, kMinutesPerDay>& sessionMinutes() {
    // Built once on the first call. Entries are minutes after midnight: 570 for 09:30, then
    // 571–690 and 781–900, 1 + 120 + 120 = 241 slots, filling the array exactly.
    static const std::array<std::int16_t, kMinutesPerDay> minutes = [] {
        std::array<std::int16_t, kMinutesPerDay> out{};
        std::size_t i = 0;
        out[i++] = 9 * 60 + 30;
        for (int m = 9 * 60 + 31; m <= 11 * 60 + 30; ++m) out[i++] = static_cast<std::int16_t>(m);
        for (int m = 13 * 60 + 1; m <= 15 * 60; ++m) out[i++] = static_cast<std::int16_t>(m);
        return out;
    }();
    return minutes;
}

}  // namespace kobrel::service
