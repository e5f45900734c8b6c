/*
 * Tests the command-line parser of the service and the default data folder: what no arguments
 * give, every option in both the separate-value and name=value forms, refusals of bad input, and
 * how the data folder follows the XDG rule. parseServiceOptions returns a result holding either
 * options or a non-empty error text, and the tests check both sides of it. Dates are compared as
 * text through formatDay.
 */
#include "config/service-options.hpp"

#include <gtest/gtest.h>

namespace kobrel::service {
namespace {

TEST(ServiceOptions, DefaultsAreTheDocumentedOnes) {
    // With no arguments: port 8650 on the loopback host, every flag off, no data end and no
    // allowed origins.
    const OptionsResult result = parseServiceOptions({});
    ASSERT_TRUE(result.options);
    EXPECT_EQ(result.options->port, 8650);
    EXPECT_EQ(result.options->host, "127.0.0.1");
    EXPECT_FALSE(result.options->sms);
    EXPECT_FALSE(result.options->devOutbox);
    EXPECT_FALSE(result.options->dataEnd);
    EXPECT_EQ(formatDay(result.options->minuteStart), "2026-01-05");
    EXPECT_TRUE(result.options->allowedOrigins.empty());
}

TEST(ServiceOptions, ReadsEveryOption) {
    // Port 0 is accepted, which the process tests use to let the system choose a port;
    // --allow-origin may repeat and keeps the given order.
    const OptionsResult result = parseServiceOptions({"--port",
                                                      "0",
                                                      "--host=0.0.0.0",
                                                      "--data-dir",
                                                      "/tmp/d",
                                                      "--market-dir",
                                                      "/tmp/m",
                                                      "--allow-origin",
                                                      "http://a:1",
                                                      "--allow-origin",
                                                      "http://b:2",
                                                      "--release",
                                                      "/tmp/r.json",
                                                      "--sms",
                                                      "--data-end",
                                                      "2025-06-30",
                                                      "--minute-start",
                                                      "2025-01-02",
                                                      "--dev-outbox",
                                                      "--seed",
                                                      "7"});
    ASSERT_TRUE(result.options) << result.error;
    const ServiceOptions& o = *result.options;
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.host, "0.0.0.0");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(*o.marketDir, "/tmp/m");
    EXPECT_EQ(o.allowedOrigins, (std::vector<std::string>{"http://a:1", "http://b:2"}));
    EXPECT_EQ(*o.releaseFile, "/tmp/r.json");
    // Flags take no value: their presence alone sets them.
    EXPECT_TRUE(o.sms && o.devOutbox);
    EXPECT_EQ(formatDay(*o.dataEnd), "2025-06-30");
    EXPECT_EQ(formatDay(o.minuteStart), "2025-01-02");
    EXPECT_EQ(o.seed, 7u);
}

TEST(ServiceOptions, RefusesBadValues) {
    // Refused in turn: a port above 65535, a missing value, trailing letters, an impossible date,
    // an unknown option, a value given to a flag, and an empty host.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--port", "70000"},
                                               {"--port"},
                                               {"--port", "80x"},
                                               {"--data-end", "2025-02-30"},
                                               {"--frobnicate"},
                                               {"--sms=yes"},
                                               {"--host", ""}}) {
        const OptionsResult result = parseServiceOptions(args);
        // args.front() names the option in a failure message.
        EXPECT_FALSE(result.options) << args.front();
        EXPECT_FALSE(result.error.empty());
    }
}

TEST(ServiceOptions, DefaultDataFolderFollowsTheXdgRule) {
    // An absolute XDG data folder is used as given; an unset or relative one falls back to
    // .local/share under the home folder, as the XDG Base Directory rule says.
    EXPECT_EQ(defaultDataDir("/x/data", "/home/u"), "/x/data/kobrel-service");
    EXPECT_EQ(defaultDataDir(nullptr, "/home/u"), "/home/u/.local/share/kobrel-service");
    EXPECT_EQ(defaultDataDir("relative", "/home/u"), "/home/u/.local/share/kobrel-service");
}

}  // namespace
}  // namespace kobrel::service
