/*
 * Serializes a list of bars into the `{"bars":[…]}` reply by appending to one pre-sized string,
 * without a JSON library. Each bar becomes an object with a date (plus an " HH:MM" time for minute
 * bars), the four prices, the volume and, when the bar has one, the amount.
 */
#include "market/bar-json.hpp"

#include <charconv>
#include <cmath>

namespace kobrel::service {

namespace {

// JSON has no NaN or infinity, so a non-finite value is written as null. std::to_chars with no
// format gives the shortest text that reads back to the same double, which fits well inside 32
// characters.
void appendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Appends a space and a zero-padded 24-hour time, for example 570 → " 09:30", after the date
// already written.
void appendTime(std::string& out, int minuteOfDay) {
    const int hours = minuteOfDay / 60;
    const int minutes = minuteOfDay % 60;
    out.push_back(' ');
    out.push_back(static_cast<char>('0' + hours / 10));
    out.push_back(static_cast<char>('0' + hours % 10));
    out.push_back(':');
    out.push_back(static_cast<char>('0' + minutes / 10));
    out.push_back(static_cast<char>('0' + minutes % 10));
}

}  // namespace

std::string barsReplyJson(const std::vector<Bar>& bars) {
    std::string out;
    // Sized for roughly 120 characters per bar so that a long history grows the string rarely.
    out.reserve(32 + bars.size() * 120);
    out += "{\"bars\":[";
    bool firstBar = true;
    for (const Bar& bar : bars) {
        if (!firstBar) out.push_back(',');
        firstBar = false;
        out += "{\"date\":\"";
        appendDay(out, bar.day);
        // Daily bars carry only the date; minute bars add their time inside the same string.
        if (bar.minuteOfDay != kDailyBar) appendTime(out, bar.minuteOfDay);
        out += "\",\"open\":";
        appendNumber(out, bar.open);
        out += ",\"high\":";
        appendNumber(out, bar.high);
        out += ",\"low\":";
        appendNumber(out, bar.low);
        out += ",\"close\":";
        appendNumber(out, bar.close);
        out += ",\"volume\":";
        appendNumber(out, bar.volume);
        // The amount key is left out entirely when the bar has none, rather than written as null.
        if (bar.hasAmount) {
            out += ",\"amount\":";
            appendNumber(out, bar.amount);
        }
        out.push_back('}');
    }
    out += "]}";
    return out;
}

}  // namespace kobrel::service
