#include "release/release-record.hpp"

#include <fstream>
#include <regex>
#include <stdexcept>

namespace kobrel::service {

namespace {

using nlohmann::json;

void requireText(const json& object, const char* key, const std::string& where) {
    if (!object.contains(key) || !object[key].is_string() ||
        object[key].get<std::string>().empty()) {
        throw std::runtime_error(where + key + " must be a non-empty text");
    }
}

void requireVersion(const json& record, const char* key) {
    requireText(record, key, "");
    static const std::regex dotted(R"([vV]?\d+(\.\d+)*(-[0-9A-Za-z.]+)?)");
    if (!std::regex_match(record[key].get<std::string>(), dotted)) {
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
    json record = input;
    requireVersion(record, "version");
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
    json parsed = json::parse(in, nullptr, false);
    if (parsed.is_discarded()) throw std::runtime_error(file.string() + ": is not valid JSON");
    try {
        return checkedReleaseRecord(parsed);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(file.string() + ": " + error.what());
    }
}

}  // namespace kobrel::service
