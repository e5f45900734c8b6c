/*
 * Checks that GlobPattern matches whole labels with *, ?, bracket sets and ! negation, and rejects
 * an unclosed bracket. It also checks that bracket ranges compare bytes as unsigned.
 */
#include "glob-pattern.h"

#include <gtest/gtest.h>

namespace kobrel {
namespace {

TEST(GlobPattern, MatchesLabels) {
    EXPECT_TRUE(GlobPattern("main").matches("main"));
    EXPECT_FALSE(GlobPattern("main").matches("main2"));
    EXPECT_FALSE(GlobPattern("main").matches("mai"));
    EXPECT_TRUE(GlobPattern("main-*").matches("main-1"));
    // '*' also matches an empty label.
    EXPECT_TRUE(GlobPattern("*").matches(""));
    EXPECT_TRUE(GlobPattern("w?n[0-9]").matches("win7"));
    EXPECT_FALSE(GlobPattern("w?n[!0-9]").matches("win7"));
    EXPECT_THROW(GlobPattern("main["), std::invalid_argument);
}

TEST(GlobPattern, RangesOrderBytesAsUnsigned) {
    // If bytes were signed, \xff would be -1 and this range would hold nothing.
    EXPECT_TRUE(GlobPattern("[a-\xff]").matches("b"));
    EXPECT_TRUE(GlobPattern("[\x01-\x80]").matches("a"));
    EXPECT_TRUE(GlobPattern("[\x80-\xff]").matches("\x90"));
    EXPECT_FALSE(GlobPattern("[\x80-\xff]").matches("a"));
    EXPECT_FALSE(GlobPattern("[!a-\xff]").matches("\xc3"));
}

}  // namespace
}  // namespace kobrel
