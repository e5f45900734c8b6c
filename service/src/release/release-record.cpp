/*
 * Validates and loads the record that announces the newest client build. loadReleaseRecord parses
 * a file under a depth guard and hands the result to checkedReleaseRecord. That function fills
 * defaults, checks each field and throws std::runtime_error naming the bad one. Errors from
 * loading a file are prefixed with its name.
 */
#include "release/release-record.hpp"

#include <fstream>
#include <stdexcept>
#include <string_view>

namespace kobrel::service {

namespace {

using nlohmann::json;

// A valid record needs only one object inside the top-level object, so this bound leaves plenty of
// room.
constexpr int kMaxReleaseRecordDepth = 64;

// where is prepended to the key in the message, e.g. "windows." gives "windows.url must be…";
// missing, non-string and empty values all fail the same way.
void requireText(const json& object, const char* key, const std::string& where) {
    if (!object.contains(key) || !object[key].is_string() ||
        object[key].get<std::string>().empty()) {
        throw std::runtime_error(where + key + " must be a non-empty text");
    }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSuffixCharacter(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.';
}

// Matches [vV]?\d+(\.\d+)*(-[0-9A-Za-z.]+)? in one pass: the standard library's matcher recurses
// once per character and overflows the stack on a version text of some tens of thousands.
bool isDottedVersion(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == 'v' || text[at] == 'V')) ++at;
    for (;;) {
        const std::size_t start = at;
        while (at < text.size() && isDigit(text[at])) ++at;
        // An empty digit group fails, which rejects "", "v", "1." and "1..2".
        if (at == start) return false;
        if (at == text.size()) return true;
        if (text[at] != '.') break;
        ++at;
    }
    // The loop exits only by returning or by the break, so at is inside the text here. A suffix
    // needs at least one character after the dash: "1.2-rc.1" passes, while "1.2-" and "1.2x"
    // fail.
    if (text[at] != '-' || ++at == text.size()) return false;
    for (; at < text.size(); ++at) {
        if (!isSuffixCharacter(text[at])) return false;
    }
    return true;
}

void requireVersion(const json& record, const char* key) {
    // An empty where makes messages begin with the key itself.
    requireText(record, key, "");
    if (!isDottedVersion(record[key].get<std::string>())) {
        throw std::runtime_error(std::string(key) + " must be a dotted version such as 0.2.0");
    }
}

}  // namespace

json defaultReleaseRecord() {
    return json{
        {"version", "0.1.0"},
        {"minimumVersion", "0.1.0"},
        {"forceUpdate", false},
        {"releaseNotes", "当前已是最新版本。"},
        {"windows", {{"url", "/downloads/kobrel-0.1.0-windows-x64.exe"}, {"name", "Windows 版"}}},
        {"mac", {{"url", "/downloads/kobrel-0.1.0-macos.dmg"}, {"name", "macOS 版"}}},
    };
}

json checkedReleaseRecord(const json& input) {
    if (!input.is_object()) throw std::runtime_error("the release record must be a JSON object");
    // Works on a copy so defaults can be written in; extra keys are kept.
    json record = input;
    requireVersion(record, "version");
    // A null minimumVersion counts as absent and takes version's value, which is then checked like
    // a given one.
    if (!record.contains("minimumVersion") || record["minimumVersion"].is_null()) {
        record["minimumVersion"] = record["version"];
    }
    requireVersion(record, "minimumVersion");
    if (!record.contains("forceUpdate")) record["forceUpdate"] = false;
    if (!record["forceUpdate"].is_boolean())
        throw std::runtime_error("forceUpdate must be true or false");
    if (!record.contains("releaseNotes")) record["releaseNotes"] = "";
    if (!record["releaseNotes"].is_string())
        throw std::runtime_error("releaseNotes must be a text");
    // Both platform entries are required, and each needs non-empty url and name text.
    for (const char* platform : {"windows", "mac"}) {
        if (!record.contains(platform) || !record[platform].is_object()) {
            throw std::runtime_error(std::string(platform) +
                                     " must be an object with url and name");
        }
        requireText(record[platform], "url", std::string(platform) + ".");
        requireText(record[platform], "name", std::string(platform) + ".");
    }
    return record;
}

json loadReleaseRecord(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    // Copying and writing out a value recurse once per level, so a record nested some tens of
    // thousands of levels deep would overflow the stack at start or at the first request.
    bool tooDeep = false;
    // Returns false once tooDeep is set, so the parser drops the deep element and everything after
    // it.
    const json::parser_callback_t depthLimit = [&tooDeep](int depth, json::parse_event_t, json&) {
        if (depth > kMaxReleaseRecordDepth) tooDeep = true;
        return !tooDeep;
    };
    // With exceptions off, invalid JSON gives a discarded value instead of throwing.
    json parsed = json::parse(in, depthLimit, false);
    // Checked before is_discarded, so a too-deep file reports its depth rather than a generic JSON
    // error or a partial record.
    if (tooDeep) {
        throw std::runtime_error(file.string() + ": is nested more than " +
                                 std::to_string(kMaxReleaseRecordDepth) + " levels deep");
    }
    if (parsed.is_discarded()) throw std::runtime_error(file.string() + ": is not valid JSON");
    // Validation errors are thrown again with the file name in front.
    try {
        return checkedReleaseRecord(parsed);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(file.string() + ": " + error.what());
    }
}

}  // namespace kobrel::service
