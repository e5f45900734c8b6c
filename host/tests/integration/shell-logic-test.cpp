// The platform layer's behaviour that needs no display: work handed to the main thread, what a
// fault raised in it does to the loop and its exit code, what the page may write in the log, and
// when a page whose process ended is loaded again.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "shell/crash-reloads.h"
#include "shell/event-loop.h"
#include "shell/first-screen-notice.h"
#include "shell/main-thread.h"

namespace kobrel::shell {
namespace {

struct FaultCase {
    std::string name;
    bool fromWorker;
    std::function<void()> fault;
    std::string message;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class MainThreadFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(MainThreadFault, EndsTheLoopWithExitCode101AndTheMessage) {
    const FaultCase& c = GetParam();
    EventLoop loop;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id ranOn;
    bool ran = false;
    const auto work = [&] {
        ran = true;
        ranOn = std::this_thread::get_id();
        c.fault();
    };

    ::testing::internal::CaptureStderr();
    if (c.fromWorker) {
        std::thread([&] { runOnMainThread(work); }).join();
        EXPECT_FALSE(ran) << "work from another thread must wait for the main thread";
        // The loop's next turns, as gtk_main would take them.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!ran && std::chrono::steady_clock::now() < deadline) {
            g_main_context_iteration(nullptr, FALSE);
        }
    } else {
        runOnMainThread(work);
    }
    const std::string written = ::testing::internal::GetCapturedStderr();

    ASSERT_TRUE(ran);
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_TRUE(loop.quitting());
    EXPECT_EQ(loop.exitCode(), kExitFailure);
    EXPECT_NE(written.find("fault in a window callback: " + c.message), std::string::npos)
        << written;
}

INSTANTIATE_TEST_SUITE_P(
    Work, MainThreadFault,
    ::testing::Values(FaultCase{"ErrorOnTheMainThread", false,
                                [] { throw std::runtime_error("the reply's page is gone"); },
                                "the reply's page is gone"},
                      FaultCase{"ErrorHandedOverByAWorker", true,
                                [] { throw std::runtime_error("the reply's page is gone"); },
                                "the reply's page is gone"},
                      FaultCase{"SomethingElseHandedOverByAWorker", true, [] { throw 7; },
                                "unknown exception"}),
    [](const auto& info) { return info.param.name; });

TEST(MainThread, WorkThatReturnsLeavesTheLoopAlone) {
    EventLoop loop;
    int runs = 0;
    runOnMainThread([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(loop.quitting());
}

TEST(EventLoop, AFaultAfterTheLoopHasEndedStillDecidesTheExitCode) {
    EventLoop loop;
    loop.quit(kExitNormal);
    EXPECT_EQ(loop.run(), kExitNormal);  // quit before it ran: it returns at once
    ::testing::internal::CaptureStderr();
    loop.fault("closing the bridge failed");
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(loop.exitCode(), kExitFailure);
    loop.quit(kExitNormal);  // a normal end never replaces a failure
    EXPECT_EQ(loop.exitCode(), kExitFailure);
}

struct ReloadCase {
    std::string name;
    std::vector<int> endsAtSeconds;  // when the page's process ended, from the first end
    std::vector<bool> reloaded;
};

void PrintTo(const ReloadCase& c, std::ostream* out) { *out << c.name; }

class PageProcessEnds : public ::testing::TestWithParam<ReloadCase> {};

TEST_P(PageProcessEnds, AreAnsweredWithAReloadUntilTheyComeInARow) {
    const ReloadCase& c = GetParam();
    const auto start = CrashReloads::Clock::time_point{} + std::chrono::hours(100);
    CrashReloads reloads;
    std::vector<bool> answered;
    for (int at : c.endsAtSeconds) {
        answered.push_back(reloads.reloadAfterEnd(start + std::chrono::seconds(at)));
    }
    EXPECT_EQ(answered, c.reloaded);
}

INSTANTIATE_TEST_SUITE_P(
    Times, PageProcessEnds,
    ::testing::Values(
        ReloadCase{"FourInAFewSeconds", {0, 2, 4, 6}, {true, true, true, false}},
        ReloadCase{"GivenUpStaysGivenUp", {0, 1, 2, 3, 4}, {true, true, true, false, false}},
        ReloadCase{"AnHourApart", {0, 3600, 7200, 10800, 14400}, {true, true, true, true, true}},
        // The row is counted from the last reload: just short of recovery is still the same row.
        ReloadCase{
            "EachJustBeforeTheLastReloadRecovered", {0, 59, 118, 177}, {true, true, true, false}},
        ReloadCase{"ANewRowAfterARecovery",
                   {0, 1, 2, 62, 63, 64, 65},
                   {true, true, true, true, true, true, false}}),
    [](const auto& info) { return info.param.name; });

// The page's notice of its first screen ends up in the log: only a plain screen name gets there.
TEST(FirstScreenName, KeepsAPlainNameAndReplacesAnythingElse) {
    EXPECT_EQ(firstScreenName("sign-in"), "sign-in");
    EXPECT_EQ(firstScreenName("dashboard"), "dashboard");
    for (const char* text : {"", "Sign-in", "sign in", "sign-in\nfirst screen painted: x", "%s%s%n",
                             "a-very-long-screen-name-that-never-ends-here"}) {
        EXPECT_EQ(firstScreenName(text), "page") << text;
    }
}

}  // namespace
}  // namespace kobrel::shell
