/*
 * Converts between calendar dates, day counts from 1970-01-01, Unix milliseconds and fixed-width
 * text, in the proleptic Gregorian calendar with no time zone. Text comes in through parseDayText,
 * which validates and then calls dayFromCivil, and goes out through appendDay and isoTimestamp,
 * which call civilFromDay and write fields with appendDigits.
 */
#include "core/civil-date.hpp"

#include <cstdio>

namespace kobrel::service {

namespace {

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned daysInMonth(int year, unsigned month) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12, as it indexes kDays directly; parseDayText checks this before
    // calling.
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

void appendDigits(std::string& out, unsigned value, int width) {
    char buffer[8];
    // Writes exactly width digits from the right, padding with zeros and dropping higher digits: 7
    // at width 2 gives 07; width may be at most 8, the buffer's size.
    for (int i = width - 1; i >= 0; --i) {
        buffer[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(buffer, static_cast<std::size_t>(width));
}

}  // namespace

// Howard Hinnant's days_from_civil / civil_from_days.
DayNumber dayFromCivil(CivilDate date) {
    // January and February count as the end of the previous year, so the leap day falls last.
    // Example: 1970-01-01 gives y 1969, era 4, yoe 369, doy 306, doe 135080, and 4 × 146097 +
    // 135080 − 719468 = 0.
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned m = date.month;
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + date.day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<DayNumber>(era * 146097 + static_cast<int>(doe) - 719468);
}

CivilDate civilFromDay(DayNumber dayNumber) {
    const int z = dayNumber + 719468;
    // Subtracting 146096 before dividing rounds toward negative infinity, so a negative z still
    // gets its era.
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int y = static_cast<int>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // The month counted from March is mapped back, and the year moves on by one for January and
    // February.
    return CivilDate{y + (m <= 2 ? 1 : 0), m, d};
}

int weekdayOf(DayNumber day) {
    // 1970-01-01 was a Thursday.
    const int shifted = (day + 3) % 7;
    // C++ % keeps the sign of the dividend, so day -4 gives -1, which becomes 6, a Sunday.
    return shifted < 0 ? shifted + 7 : shifted;
}

std::optional<DayNumber> parseDayText(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count) -> std::optional<unsigned> {
        unsigned value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
        }
        return value;
    };
    const auto year = number(0, 4);
    const auto month = number(5, 2);
    const auto day = number(8, 2);
    if (!year || !month || !day) return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1) return std::nullopt;
    // Rejects days past the month's end, leap years included: 2024-02-30 fails, 2024-02-29 passes.
    if (*day > daysInMonth(static_cast<int>(*year), *month)) return std::nullopt;
    return dayFromCivil(CivilDate{static_cast<int>(*year), *month, *day});
}

void appendDay(std::string& out, DayNumber day) {
    const CivilDate civil = civilFromDay(day);
    appendDigits(out, static_cast<unsigned>(civil.year), 4);
    out.push_back('-');
    appendDigits(out, civil.month, 2);
    out.push_back('-');
    appendDigits(out, civil.day, 2);
}

std::string formatDay(DayNumber day) {
    std::string out;
    out.reserve(10);
    appendDay(out, day);
    return out;
}

DayNumber dayFromUnixMillis(std::int64_t millis) {
    constexpr std::int64_t kDayMillis = 86'400'000;
    std::int64_t days = millis / kDayMillis;
    // Division truncates toward zero, so a negative time with a remainder steps back a day: -1 ms
    // is day -1, 1969-12-31.
    if (millis % kDayMillis < 0) --days;
    return static_cast<DayNumber>(days);
}

std::string isoTimestamp(std::int64_t unixMillis) {
    const DayNumber day = dayFromUnixMillis(unixMillis);
    // inDay is 0 to 86399999, so the hours come out 00 to 23; 0 ms formats as
    // 1970-01-01T00:00:00.000Z.
    const std::int64_t inDay = unixMillis - static_cast<std::int64_t>(day) * 86'400'000;
    const auto seconds = static_cast<unsigned>(inDay / 1000);
    std::string out = formatDay(day);
    out.push_back('T');
    appendDigits(out, seconds / 3600, 2);
    out.push_back(':');
    appendDigits(out, seconds / 60 % 60, 2);
    out.push_back(':');
    appendDigits(out, seconds % 60, 2);
    out.push_back('.');
    appendDigits(out, static_cast<unsigned>(inDay % 1000), 3);
    out.push_back('Z');
    return out;
}

}  // namespace kobrel::service
