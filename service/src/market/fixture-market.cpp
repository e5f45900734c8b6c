/*
 * Loads a folder of fixture files into memory once, at construction, and then serves instruments
 * and bar ranges from it. The constructor finds the instrument list, checks each row and fills in
 * defaults, and reads that code's day/ and minute1/ files through readBars, which sorts the bars
 * and rejects duplicates. CSV files are first turned into arrays of JSON objects keyed by their
 * header, so both formats pass through the same field checks. Any bad input throws a runtime_error
 * whose message starts with the file's path, so a faulty folder stops construction. After that,
 * findInstrument maps a code through indexByCode_ into instruments_, and bars binary-searches the
 * sorted series.
 */
#include "market/fixture-market.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "core/input-rules.hpp"

namespace kobrel::service {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every load error passes through here, so each message starts with the file's path; being
// noreturn lets readJson end inside its catch without a return.
[[noreturn]] void fail(const fs::path& file, const std::string& what) {
    throw std::runtime_error(file.string() + ": " + what);
}

// An unreadable file throws instead of giving empty text. Binary mode keeps CRLF endings as they
// are for readCsv to strip.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(file, "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Takes the list out of its wrapper by moving it: a copy recurses once per level, so a list
// nested some tens of thousands of levels deep would overflow the stack.
void unwrapList(json& rows, const char* key) {
    if (!rows.is_object() || !rows.contains(key)) return;
    json list = std::move(rows[key]);
    rows = std::move(list);
}

json readJson(const fs::path& file) {
    try {
        return json::parse(readFile(file));
    } catch (const json::exception& error) {
        // Parse errors, and numbers too large for a double (1e999), which are not parse errors.
        fail(file, std::string("is not valid JSON (") + error.what() + ")");
    }
}

// Simple comma-separated rows: no quoting is needed for the fields these files hold.
std::vector<std::vector<std::string>> readCsv(const fs::path& file) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(readFile(file));
    std::string line;
    while (std::getline(in, line)) {
        // Without this, a CRLF file would leave a '\r' on the last cell of every line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines are not rows, so the row numbers in later messages count only non-blank
        // lines, with the header as row 1.
        if (trimBlanks(line).empty()) continue;
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = line.find(',', start);
            // For the last cell comma is npos, and substr clamps the length to the rest of the
            // line. For example, "a,,b" gives "a", "" and "b".
            cells.push_back(trimBlanks(line.substr(start, comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        rows.push_back(std::move(cells));
    }
    if (!rows.empty() && rows.front().size() > 0 && rows.front()[0].starts_with("\xEF\xBB\xBF")) {
        rows.front()[0].erase(0, 3);
    }
    return rows;
}

// Rows of a CSV file as objects keyed by the header, so both formats share one reader.
json csvAsObjects(const fs::path& file, const std::vector<std::string>& numericColumns) {
    const auto rows = readCsv(file);
    json out = json::array();
    if (rows.empty()) return out;
    const auto& header = rows.front();
    // r starts at 1 to skip the header. A message's "row r+1" therefore names the first data row
    // "row 2".
    for (std::size_t r = 1; r < rows.size(); ++r) {
        json object = json::object();
        // Cells beyond the header's width are ignored. Missing trailing cells leave their keys
        // absent.
        for (std::size_t c = 0; c < header.size() && c < rows[r].size(); ++c) {
            const std::string& cell = rows[r][c];
            // An empty cell leaves the key absent, so textField returns its fallback and
            // numberField rejects it, just as for a missing JSON key.
            if (cell.empty()) continue;
            const bool numeric = std::find(numericColumns.begin(), numericColumns.end(),
                                           header[c]) != numericColumns.end();
            if (numeric) {
                double value = 0;
                const auto result = std::from_chars(cell.data(), cell.data() + cell.size(), value);
                // from_chars also reads "nan" and "inf", which no price or volume can be and
                // which an answer could only carry as null.
                if (result.ec != std::errc() || result.ptr != cell.data() + cell.size() ||
                    !std::isfinite(value)) {
                    fail(file,
                         "row " + std::to_string(r + 1) + ": " + header[c] + " is not a number");
                }
                object[header[c]] = value;
            } else {
                // Served as JSON text later, where bytes of another encoding could not be written.
                if (!isValidUtf8(cell)) {
                    fail(file,
                         "row " + std::to_string(r + 1) + ": " + header[c] + " is not UTF-8 text");
                }
                // Columns not listed as numeric stay text, so a code such as "000001" keeps its
                // leading zeros.
                object[header[c]] = cell;
            }
        }
        out.push_back(std::move(object));
    }
    return out;
}

// An absent or null field gives the fallback, and any other non-text type throws. The caller's
// catch adds the file and row number to the message.
std::string textField(const json& object, const char* key, const std::string& fallback = "") {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return fallback;
    if (!found->is_string()) throw std::runtime_error(std::string(key) + " must be a text");
    return found->get<std::string>();
}

// There is no fallback: an absent field, or a JSON string such as "12.5", throws. CSV numeric
// columns are already doubles by this point.
double numberField(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number()) {
        throw std::runtime_error(std::string(key) + " must be a number");
    }
    return found->get<double>();
}

// This writes bar only on success. For example, "2024-01-02 09:31" gives minuteOfDay 9*60+31 =
// 571.
bool parseMinuteDate(std::string_view text, Bar& bar) {
    // "YYYY-MM-DD HH:MM", optionally with ":SS" (ignored; bars are per minute).
    if (text.size() != 16 && text.size() != 19) return false;
    const auto day = parseDayText(text.substr(0, 10));
    if (!day || text[10] != ' ' || text[13] != ':') return false;
    auto two = [&](std::size_t at) -> int {
        // This returns -1 for a non-digit. The indexes stay in range because the length was
        // checked first.
        if (text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9') return -1;
        return (text[at] - '0') * 10 + (text[at + 1] - '0');
    };
    const int hours = two(11);
    const int minutes = two(14);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return false;
    // Seconds are only checked to be two digits, then dropped.
    if (text.size() == 19 && (text[16] != ':' || two(17) < 0)) return false;
    bar.day = *day;
    bar.minuteOfDay = static_cast<std::int16_t>(hours * 60 + minutes);
    return true;
}

std::vector<Bar> readBars(const fs::path& file, BarPeriod period) {
    json rows;
    if (file.extension() == ".csv") {
        rows = csvAsObjects(file, {"open", "high", "low", "close", "volume", "amount"});
    } else {
        rows = readJson(file);
        // A JSON file may be a bare array or an object holding it under "bars". Any other object
        // stays an object and fails the array check below.
        unwrapList(rows, "bars");
    }
    if (!rows.is_array()) fail(file, "must hold a list of bars");
    std::vector<Bar> bars;
    bars.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const json& row = rows[i];
        try {
            if (!row.is_object()) throw std::runtime_error("not an object");
            Bar bar;
            const std::string date = textField(row, "date");
            // Daily bars keep Bar's default minuteOfDay, kDailyBar.
            if (period == BarPeriod::Day) {
                const auto day = parseDayText(date);
                if (!day) throw std::runtime_error("date \"" + date + "\" is not YYYY-MM-DD");
                bar.day = *day;
            } else if (!parseMinuteDate(date, bar)) {
                throw std::runtime_error("date \"" + date + "\" is not YYYY-MM-DD HH:MM");
            }
            bar.open = numberField(row, "open");
            bar.high = numberField(row, "high");
            bar.low = numberField(row, "low");
            bar.close = numberField(row, "close");
            bar.volume = numberField(row, "volume");
            // The amount is optional. An absent or null amount leaves hasAmount false and amount
            // 0.
            if (row.contains("amount") && !row["amount"].is_null()) {
                bar.amount = numberField(row, "amount");
                bar.hasAmount = true;
            }
            bars.push_back(bar);
        } catch (const std::exception& error) {
            // Errors name the bar by its 1-based position in the list, not by its date.
            fail(file, "bar " + std::to_string(i + 1) + ": " + error.what());
        }
    }
    // Files need not be in date order. The stable sort puts bars with equal keys next to each
    // other for the check below.
    std::stable_sort(bars.begin(), bars.end(), [](const Bar& a, const Bar& b) {
        return a.day != b.day ? a.day < b.day : a.minuteOfDay < b.minuteOfDay;
    });
    for (std::size_t i = 1; i < bars.size(); ++i) {
        // Daily bars all share minuteOfDay -1, so two daily bars on the same day are caught here
        // too.
        if (bars[i].day == bars[i - 1].day && bars[i].minuteOfDay == bars[i - 1].minuteOfDay) {
            fail(file, "holds two bars for the same " +
                           std::string(period == BarPeriod::Day ? "day" : "minute"));
        }
    }
    return bars;
}

// Used only when a row gives no market. For example, "600000" maps to SH, a leading 4, 8 or 9 to
// BJ, and anything else to SZ.
std::string marketOfCode(const std::string& code) {
    if (code.starts_with('6')) return "SH";
    if (code.starts_with('4') || code.starts_with('8') || code.starts_with('9')) return "BJ";
    return "SZ";
}

// .json wins when both files exist. An empty path means neither exists.
fs::path findOne(const fs::path& base) {
    for (const char* extension : {".json", ".csv"}) {
        fs::path candidate = base;
        candidate += extension;
        if (fs::is_regular_file(candidate)) return candidate;
    }
    return {};
}

}  // namespace

FixtureMarket::FixtureMarket(const fs::path& folder) {
    if (!fs::is_directory(folder)) fail(folder, "is not a folder");
    const fs::path listFile = findOne(folder / "instruments");
    if (listFile.empty()) fail(folder, "holds neither instruments.json nor instruments.csv");

    json rows;
    if (listFile.extension() == ".csv") {
        rows = csvAsObjects(listFile, {});
    } else {
        rows = readJson(listFile);
        // The list may be a bare array or an object holding it under "items".
        unwrapList(rows, "items");
    }
    if (!rows.is_array()) fail(listFile, "must hold a list of instruments");

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const json& row = rows[i];
        Instrument instrument;
        bool listedGiven = false;
        try {
            if (!row.is_object()) throw std::runtime_error("not an object");
            instrument.code = textField(row, "code");
            if (!isInstrumentCode(instrument.code))
                throw std::runtime_error("code must be six digits");
            // indexByCode_ gains each code only at the end of its iteration, so this finds repeats
            // of earlier rows only.
            if (indexByCode_.contains(instrument.code))
                throw std::runtime_error("code listed twice");
            instrument.name = textField(row, "name");
            // A blank name is no name, as an empty CSV cell is: the front end takes no instrument
            // list with a nameless entry.
            if (trimBlanks(instrument.name).empty()) instrument.name = "股票" + instrument.code;
            // The market is taken from the code only when the row has none. A given market is
            // still checked against the three values.
            instrument.market = textField(row, "market", marketOfCode(instrument.code));
            if (instrument.market != "SH" && instrument.market != "SZ" &&
                instrument.market != "BJ") {
                throw std::runtime_error("market must be SH, SZ or BJ");
            }
            instrument.industry = textField(row, "industry", "未分类");
            const std::string status = textField(row, "status", "listed");
            if (status != "listed" && status != "delisted") {
                throw std::runtime_error("status must be listed or delisted");
            }
            instrument.delisted = status == "delisted";
            const std::string listed = textField(row, "listedDate");
            // An absent, null or empty listedDate counts as not given.
            listedGiven = !listed.empty();
            if (listedGiven) {
                const auto day = parseDayText(listed);
                if (!day) throw std::runtime_error("listedDate must be YYYY-MM-DD");
                instrument.listedDate = *day;
            }
        } catch (const std::exception& error) {
            fail(listFile, "instrument " + std::to_string(i + 1) + ": " + error.what());
        }

        Series series;
        // A missing bar file leaves that series empty. The instrument is still listed, and bars
        // returns nothing for it.
        if (const fs::path file = findOne(folder / "day" / instrument.code); !file.empty()) {
            series.day = readBars(file, BarPeriod::Day);
        }
        if (const fs::path file = findOne(folder / "minute1" / instrument.code); !file.empty()) {
            series.minute1 = readBars(file, BarPeriod::Minute1);
        }
        // Null or an empty text names no day, as an empty CSV cell does.
        if (!listedGiven) {
            // Because readBars sorts the bars, the first daily bar is the earliest.
            instrument.listedDate =
                !series.day.empty() ? series.day.front().day : dayFromCivil({1990, 12, 19});
        }
        // The index is taken before the push, so it equals the new instrument's position.
        indexByCode_.emplace(instrument.code, instruments_.size());
        series_.emplace(instrument.code, std::move(series));
        instruments_.push_back(std::move(instrument));
    }
}

const Instrument* FixtureMarket::findInstrument(std::string_view code) const {
    const auto found = indexByCode_.find(std::string(code));
    // The pointer stays valid because instruments_ is not changed after construction.
    return found == indexByCode_.end() ? nullptr : &instruments_[found->second];
}

std::vector<Bar> FixtureMarket::bars(const Instrument& instrument, BarPeriod period,
                                     DayNumber first, DayNumber last) const {
    const auto found = series_.find(instrument.code);
    // An unknown instrument or a reversed range gives an empty list.
    if (found == series_.end() || first > last) return {};
    const std::vector<Bar>& all =
        period == BarPeriod::Day ? found->second.day : found->second.minute1;
    // Bars are sorted by day and then minute, so searching on the day alone selects whole days,
    // including every minute bar of the first and last days.
    const auto begin = std::lower_bound(
        all.begin(), all.end(), first, [](const Bar& bar, DayNumber day) { return bar.day < day; });
    const auto end = std::upper_bound(begin, all.end(), last,
                                      [](DayNumber day, const Bar& bar) { return day < bar.day; });
    return {begin, end};
}

}  // namespace kobrel::service
