#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kobrel::service {

// A calendar day as a count of days since 1970-01-01; all market dates are handled this way so
// that date arithmetic never depends on the machine's time zone.
using DayNumber = std::int32_t;

struct CivilDate {
    int year = 1970;
    unsigned month = 1;
    unsigned day = 1;
};

DayNumber dayFromCivil(CivilDate date);
CivilDate civilFromDay(DayNumber day);

// 0 = Monday … 6 = Sunday.
int weekdayOf(DayNumber day);

// Accepts exactly "YYYY-MM-DD" naming a real calendar day.
std::optional<DayNumber> parseDayText(std::string_view text);
std::string formatDay(DayNumber day);
void appendDay(std::string& out, DayNumber day);

DayNumber dayFromUnixMillis(std::int64_t millis);
std::string isoTimestamp(std::int64_t unixMillis);

}  // namespace kobrel::service
