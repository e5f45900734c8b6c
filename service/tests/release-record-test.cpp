#include "release/release-record.hpp"

#include <gtest/gtest.h>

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
    for (const json& bad :
         {json::array(), json{{"windows", assets}, {"mac", assets}},
          json{{"version", "two"}, {"windows", assets}, {"mac", assets}},
          json{{"version", "0.2.0"}, {"forceUpdate", "yes"}, {"windows", assets}, {"mac", assets}},
          json{{"version", "0.2.0"}, {"windows", assets}}}) {
        EXPECT_THROW(checkedReleaseRecord(bad), std::runtime_error) << bad.dump();
    }
}

}  // namespace
}  // namespace kobrel::service
