/*
 * Tests the release record the service announces: the built-in default, how optional fields get
 * filled, the records refused for a missing or mistyped field, the textual form a version must
 * take whatever its length, and the nesting depth refused when a record is loaded from a file.
 * Each test calls the record functions directly on JSON built in place or written to a temporary
 * file. Every refusal is expected as std::runtime_error.
 */
#include "release/release-record.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace kobrel::service {
namespace {

using nlohmann::json;

TEST(ReleaseRecord, DefaultAnnouncesThisVersion) {
    const json record = defaultReleaseRecord();
    EXPECT_EQ(record["version"], "0.1.0");
    EXPECT_EQ(record["minimumVersion"], "0.1.0");
    EXPECT_EQ(record["forceUpdate"], false);
    EXPECT_NO_THROW(checkedReleaseRecord(record));
}

// Only version and the two asset objects are given; the expectations show minimumVersion taking
// the version's value, with forceUpdate filled as false and releaseNotes as an empty string.
TEST(ReleaseRecord, FillsOptionalFields) {
    const json record =
        checkedReleaseRecord(json{{"version", "0.2.0"},
                                  {"windows", {{"url", "/d/k.exe"}, {"name", "Windows 版"}}},
                                  {"mac", {{"url", "/d/k.dmg"}, {"name", "macOS 版"}}}});
    EXPECT_EQ(record["minimumVersion"], "0.2.0");
    EXPECT_EQ(record["forceUpdate"], false);
    EXPECT_EQ(record["releaseNotes"], "");
}

TEST(ReleaseRecord, RefusesRecordsTheFrontEndCannotUse) {
    const json assets = {{"url", "/d/k"}, {"name", "k"}};
    // The refused records, in order: not an object at all, no version, a version without digits,
    // forceUpdate given as a string, and no mac entry.
    for (const json& bad :
         {json::array(), json{{"windows", assets}, {"mac", assets}},
          json{{"version", "two"}, {"windows", assets}, {"mac", assets}},
          json{{"version", "0.2.0"}, {"forceUpdate", "yes"}, {"windows", assets}, {"mac", assets}},
          json{{"version", "0.2.0"}, {"windows", assets}}}) {
        EXPECT_THROW(checkedReleaseRecord(bad), std::runtime_error) << bad.dump();
    }
}

TEST(ReleaseRecord, ReadsVersionsOfAnyLengthByTheirForm) {
    const json assets = {{"url", "/d/k"}, {"name", "k"}};
    auto withVersion = [&](const std::string& version) {
        return json{{"version", version}, {"windows", assets}, {"mac", assets}};
    };
    // A run of 200000 digits overflows every integer type, so the cases below expect such versions
    // to be accepted or refused by their form alone.
    const std::string longDigits(200000, '7');
    for (const std::string& good : {std::string("0.2.0"), std::string("v1"), std::string("V2.10"),
                                    std::string("1.2.3-beta.1"), std::string("1-2.3"),
                                    "1" + std::string(".1") + longDigits, "1-" + longDigits}) {
        EXPECT_NO_THROW(checkedReleaseRecord(withVersion(good))) << good.substr(0, 40);
    }
    // Refused forms include an empty part before or after a dot, a hyphen with nothing after it, a
    // second hyphen, a letter part, a doubled prefix and a trailing space or mark; messages print
    // only the first 40 characters so the long cases do not flood the output.
    for (const std::string& bad :
         {std::string("1."), std::string("1..2"), std::string(".1"), std::string("1.2-"),
          std::string("1.2-rc-1"), std::string("1.x"), std::string("vv1"), std::string("1 "),
          longDigits + "x", "1-" + longDigits + "!"}) {
        EXPECT_THROW(checkedReleaseRecord(withVersion(bad)), std::runtime_error)
            << bad.substr(0, 40);
    }
}

TEST(ReleaseRecord, RefusesAFileNestedTooDeeplyToServe) {
    // Two random numbers in the name keep concurrent runs from writing the same temporary file.
    std::random_device device;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("kobrel-release-" + std::to_string(device()) + std::to_string(device()) + ".json");
    auto loadWithExtra = [&](const std::string& extra) {
        std::ofstream(file) << R"({"version":"0.2.0","extra":)" << extra
                            << R"(,"windows":{"url":"/d/k.exe","name":"k"},)"
                            << R"("mac":{"url":"/d/k.dmg","name":"k"}})";
        return loadReleaseRecord(file);
    };
    EXPECT_EQ(loadWithExtra(R"({"a":[1,[2,{"b":3}]]})")["extra"]["a"][1][1]["b"], 3);
    // 300000 opening and as many closing brackets make valid JSON nested 300000 deep, which the
    // load is expected to refuse with std::runtime_error instead of serving.
    const std::size_t depth = 300000;
    EXPECT_THROW(loadWithExtra(std::string(depth, '[') + std::string(depth, ']')),
                 std::runtime_error);
    // Reached unless a load throws where it should not; failed EXPECT checks alone do not skip it.
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace kobrel::service
