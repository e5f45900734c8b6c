#include "glob-pattern.h"

#include <gtest/gtest.h>

namespace kobrel {
namespace {

TEST(GlobPattern, MatchesLabels) {
    EXPECT_TRUE(GlobPattern("main").matches("main"));
    EXPECT_FALSE(GlobPattern("main").matches("main2"));
    EXPECT_FALSE(GlobPattern("main").matches("mai"));
    EXPECT_TRUE(GlobPattern("main-*").matches("main-1"));
    EXPECT_TRUE(GlobPattern("*").matches(""));
    EXPECT_TRUE(GlobPattern("w?n[0-9]").matches("win7"));
    EXPECT_FALSE(GlobPattern("w?n[!0-9]").matches("win7"));
    EXPECT_THROW(GlobPattern("main["), std::invalid_argument);
}

}  // namespace
}  // namespace kobrel
