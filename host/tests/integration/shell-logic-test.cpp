// The platform layer's behaviour that needs no display: work handed to the main thread, what a
// fault raised in it does to the loop and its exit code, and what the page may write in the log.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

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
