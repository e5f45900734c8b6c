#include "fs-facility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace kobrel {
namespace {

FacilityScope allowing(std::vector<std::string> allow, std::vector<std::string> deny = {}) {
    FacilityScope scope;
    for (auto& p : allow) scope.allow.push_back({{"path", p}});
    for (auto& p : deny) scope.deny.push_back({{"path", p}});
    return scope;
}

TEST(FsScope, AllowAndDenyPatterns) {
    const FacilityScope scope = allowing({"/data/app", "/data/app/**"}, {"/data/app/secret/**"});
    EXPECT_TRUE(scopeAdmits(scope, "/data/app"));
    EXPECT_TRUE(scopeAdmits(scope, "/data/app/a/b.txt"));
    EXPECT_FALSE(scopeAdmits(scope, "/data/app/secret/key"));
    EXPECT_FALSE(scopeAdmits(scope, "/data/application"));
    EXPECT_FALSE(scopeAdmits(scope, "/data"));
    EXPECT_TRUE(scopeAdmits(allowing({"/tmp/*"}), "/tmp/x"));
    EXPECT_FALSE(scopeAdmits(allowing({"/tmp/*"}), "/tmp/x/y"));
    EXPECT_FALSE(scopeAdmits({}, "/tmp/x"));
    // Unexpanded base-directory variables name no directory, not a literal "$APPDATA" folder.
    EXPECT_FALSE(scopeAdmits(allowing({"$APPDATA/**"}), "$APPDATA/x"));
}

TEST(FsFacility, AdmittedPathsAreServedAndTraversalIsJudgedAfterNormalising) {
    const auto dir = std::filesystem::temp_directory_path() / "kobrel-fs-facility-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "note.txt") << "hello";

    FsFacility facility;
    const PageOrigin origin = PageOrigin::localPage();
    const CommandContext context{"main", "main", origin, allowing({dir.string() + "/**"})};
    const auto run = [&](std::string_view command, const std::string& path) {
        std::optional<CommandOutcome> outcome;
        EXPECT_TRUE(facility.invoke(command, {{"path", path}}, context,
                                    Reply([&](CommandOutcome o) { outcome = std::move(o); })));
        return outcome.value();
    };
    EXPECT_EQ(run("read_text_file", (dir / "note.txt").string()).value, "hello");
    EXPECT_EQ(run("exists", (dir / "none").string()).value, false);
    const std::string escape = (dir / ".." / "kobrel-other" / "x").string();
    EXPECT_EQ(run("read_text_file", escape).error, "forbidden path: " + escape);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kobrel
