#include "fs-facility.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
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

// A symbolic link inside the admitted folder leads the operation elsewhere: to a folder the scope
// does not admit, or to one its deny list shuts. The path the call would reach is what counts.
TEST(FsFacility, SymbolicLinksDoNotLeadOutOfTheScope) {
    namespace fs = std::filesystem;
    const fs::path root = fs::canonical(fs::temp_directory_path()) / "kobrel-fs-symlink-test";
    fs::remove_all(root);
    const fs::path app = root / "app";
    fs::create_directories(app / "secret");
    fs::create_directories(root / "outside");
    std::ofstream(app / "secret" / "key") << "deny-listed";
    std::ofstream(root / "outside" / "key") << "not admitted";
    std::ofstream(app / "note.txt") << "admitted";
    fs::create_directory_symlink(root / "outside", app / "to-outside");
    fs::create_directory_symlink(app / "secret", app / "to-secret");
    fs::create_symlink(root / "outside" / "key", app / "key-link");
    fs::create_symlink(app / "note.txt", app / "note-link");

    FsFacility facility;
    const PageOrigin origin = PageOrigin::localPage();
    const CommandContext context{
        "main", "main", origin,
        allowing({app.string(), app.string() + "/**"}, {app.string() + "/secret/**"})};
    const auto run = [&](std::string_view command, const nlohmann::json& args) {
        std::optional<CommandOutcome> outcome;
        EXPECT_TRUE(facility.invoke(command, args, context,
                                    Reply([&](CommandOutcome o) { outcome = std::move(o); })));
        return outcome.value();
    };

    // A link that stays inside the scope is followed as before.
    EXPECT_EQ(run("read_text_file", {{"path", (app / "note-link").string()}}).value, "admitted");
    for (const fs::path& path : {app / "to-outside" / "key", app / "key-link",
                                 app / "to-secret" / "key", app / "to-outside"}) {
        for (const char* command : {"read_text_file", "read_file", "exists", "read_dir"}) {
            const CommandOutcome outcome = run(command, {{"path", path.string()}});
            EXPECT_FALSE(outcome.ok) << command << " " << path;
            EXPECT_EQ(outcome.error, "forbidden path: " + path.string()) << command << " " << path;
        }
    }
    const fs::path made = app / "to-outside" / "made";
    EXPECT_EQ(run("mkdir", {{"path", made.string()}}).error, "forbidden path: " + made.string());
    EXPECT_FALSE(fs::exists(root / "outside" / "made"));
    fs::remove_all(root);
}

// The system ends a path at its first NUL, so a NUL after a deny-listed name must not let the
// name through: what would be created or read is the deny-listed path itself.
TEST(FsFacility, PathsHoldingANulAreRefused) {
    namespace fs = std::filesystem;
    const fs::path app = fs::canonical(fs::temp_directory_path()) / "kobrel-fs-nul-test";
    fs::remove_all(app);
    fs::create_directories(app);
    std::ofstream(app / "secret.txt") << "deny-listed";

    FsFacility facility;
    const PageOrigin origin = PageOrigin::localPage();
    const CommandContext context{
        "main", "main", origin,
        allowing({app.string(), app.string() + "/**"},
                 {app.string() + "/private", app.string() + "/secret.txt"})};
    const std::string nul(1, '\0');
    const struct {
        const char* command;
        std::string path;
        nlohmann::json options;
    } cases[] = {
        {"mkdir", app.string() + "/private" + nul, nlohmann::json::object()},
        {"mkdir", app.string() + "/private" + nul + "/inner", {{"recursive", true}}},
        {"read_text_file", app.string() + "/secret.txt" + nul, nlohmann::json::object()},
        {"exists", app.string() + "/private" + nul, nlohmann::json::object()},
    };
    for (const auto& c : cases) {
        std::optional<CommandOutcome> outcome;
        EXPECT_TRUE(facility.invoke(c.command, {{"path", c.path}, {"options", c.options}}, context,
                                    Reply([&](CommandOutcome o) { outcome = std::move(o); })));
        ASSERT_TRUE(outcome.has_value()) << c.command;
        EXPECT_FALSE(outcome->ok) << c.command << " " << c.path.size();
        EXPECT_EQ(outcome->error, "forbidden path: " + c.path) << c.command;
        EXPECT_FALSE(fs::exists(app / "private")) << c.command;
    }
    fs::remove_all(app);
}

// Only regular files are read. A FIFO whose writer stays silent held the read, and with it the
// main thread, for as long as the writer lived; a device read as an empty file, or, for
// /dev/zero, until memory ran out.
TEST(FsFacility, ReadsRefuseWhatIsNotARegularFile) {
    namespace fs = std::filesystem;
    const fs::path app = fs::canonical(fs::temp_directory_path()) / "kobrel-fs-special-test";
    fs::remove_all(app);
    fs::create_directories(app / "folder");
    const fs::path fifo = app / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    FsFacility facility;
    const PageOrigin origin = PageOrigin::localPage();
    const CommandContext context{"main", "main", origin,
                                 allowing({app.string() + "/**", "/dev/null"})};
    const auto run = [&](std::string_view command, const fs::path& path) {
        std::optional<CommandOutcome> outcome;
        EXPECT_TRUE(facility.invoke(command, {{"path", path.string()}}, context,
                                    Reply([&](CommandOutcome o) { outcome = std::move(o); })));
        return outcome.value();
    };
    // The FIFO is held open at both ends while it is read, so opening it never waits for a
    // writer, and a read stuck waiting for data is let go when the test closes it.
    const auto runOnFifo = [&](std::string_view command) {
        const int ends = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(ends, 0);
        auto reading = std::async(std::launch::async, [&] { return run(command, fifo); });
        reading.wait_for(std::chrono::seconds(5));
        ::close(ends);
        return reading.get();
    };

    for (const char* command : {"read_text_file", "read_file"}) {
        for (const fs::path& path : {fifo, fs::path("/dev/null"), app / "folder"}) {
            const CommandOutcome outcome = path == fifo ? runOnFifo(command) : run(command, path);
            EXPECT_FALSE(outcome.ok) << command << " " << path;
            EXPECT_EQ(outcome.error,
                      "failed to open file at path: " + path.string() + ": not a regular file")
                << command << " " << path;
        }
    }
    fs::remove_all(app);
}

// One entry whose kind cannot be told, a link that leads to itself, failed the whole listing with
// "Too many levels of symbolic links".
TEST(FsFacility, ReadDirListsEveryEntryWhenALinkLoops) {
    namespace fs = std::filesystem;
    const fs::path app = fs::canonical(fs::temp_directory_path()) / "kobrel-fs-loop-test";
    fs::remove_all(app);
    fs::create_directories(app / "folder");
    std::ofstream(app / "note.txt") << "note";
    fs::create_symlink(app / "loop", app / "loop");

    FsFacility facility;
    const PageOrigin origin = PageOrigin::localPage();
    const CommandContext context{"main", "main", origin,
                                 allowing({app.string(), app.string() + "/**"})};
    std::optional<CommandOutcome> outcome;
    EXPECT_TRUE(facility.invoke("read_dir", {{"path", app.string()}}, context,
                                Reply([&](CommandOutcome o) { outcome = std::move(o); })));
    ASSERT_TRUE(outcome.has_value());
    ASSERT_TRUE(outcome->ok) << outcome->error;
    std::vector<nlohmann::json> entries(outcome->value.begin(), outcome->value.end());
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a["name"] < b["name"]; });
    const std::vector<nlohmann::json> expected = {
        {{"name", "folder"}, {"isDirectory", true}, {"isFile", false}, {"isSymlink", false}},
        {{"name", "loop"}, {"isDirectory", false}, {"isFile", false}, {"isSymlink", true}},
        {{"name", "note.txt"}, {"isDirectory", false}, {"isFile", true}, {"isSymlink", false}},
    };
    EXPECT_EQ(entries, expected);
    fs::remove_all(app);
}

}  // namespace
}  // namespace kobrel
