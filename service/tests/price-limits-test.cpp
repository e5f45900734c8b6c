/*
 * Checks the price-limit rules: the ratio chosen from an instrument's code, date and name, and the
 * integer-cent limit prices. Those prices must round half up even where the floating product falls
 * just short of the half. The tolerance cases show one cent as a floor and five basis points
 * rounded up above it.
 */
#include "market/price-limits.hpp"

#include <gtest/gtest.h>

namespace kobrel::service {
namespace {

struct RatioCase {
    const char* code;
    const char* day;
    const char* name;
    double ratio;
};

void PrintTo(const RatioCase& c, std::ostream* os) {
    *os << c.code << " " << c.day << " " << c.name;
}

class PriceLimitRatio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(PriceLimitRatio, FollowsBoardDateAndName) {
    const RatioCase& c = GetParam();
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so ratios computed as 0.1 or 0.05 in
    // doubles still match.
    EXPECT_DOUBLE_EQ(priceLimitRatio(c.code, *parseDayText(c.day), c.name), c.ratio)
        << c.code << " " << c.name;
}

// The code 300001 moves from 0.1 on 2020-08-21 to 0.2 on 2020-08-24. An ST marker in the name
// gives 0.05 even on a 0.2 board, including the lower-case " st" with a leading space and "S*ST".
// "SST" without the star keeps the board's 0.1.
INSTANTIATE_TEST_SUITE_P(Cases, PriceLimitRatio,
                         ::testing::Values(RatioCase{"600001", "2024-01-02", "", 0.1},
                                           RatioCase{"000001", "1999-01-04", "", 0.1},
                                           RatioCase{"300001", "2020-08-21", "", 0.1},
                                           RatioCase{"300001", "2020-08-24", "", 0.2},
                                           RatioCase{"688001", "2019-07-22", "", 0.2},
                                           RatioCase{"430001", "2024-01-02", "", 0.3},
                                           RatioCase{"830001", "2024-01-02", "", 0.3},
                                           RatioCase{"688001", "2024-01-02", "*ST华信", 0.05},
                                           RatioCase{"600001", "2024-01-02", " st恒达", 0.05},
                                           RatioCase{"600001", "2024-01-02", "S*ST天瑞", 0.05},
                                           RatioCase{"600001", "2024-01-02", "SST天瑞", 0.1}));

// Limits that are an exact half cent, where the product in doubles falls just short of it.
struct HalfCentCase {
    std::int64_t previousCents;
    double ratio;
    std::int64_t upCents;
    std::int64_t downCents;
};

TEST(LimitPrices, AnExactHalfCentRoundsUp) {
    // Each product is an exact half cent: 535 × 1.1 = 588.5 gives 589, and 535 × 0.9 = 481.5 gives
    // 482. The down limit rounds up as well, so 115 × 0.9 = 103.5 gives 104.
    const HalfCentCase cases[] = {
        {535, 0.1, 589, 482},  {115, 0.1, 127, 104}, {1715, 0.1, 1887, 1544}, {130, 0.05, 137, 124},
        {430, 0.05, 452, 409}, {145, 0.3, 189, 102}, {435, 0.3, 566, 305},
    };
    for (const HalfCentCase& c : cases) {
        EXPECT_EQ(limitUpCents(c.previousCents, c.ratio), c.upCents) << c.previousCents;
        EXPECT_EQ(limitDownCents(c.previousCents, c.ratio), c.downCents) << c.previousCents;
    }
}

TEST(LimitPrices, RoundHalfUpToTheCent) {
    EXPECT_EQ(limitUpCents(1000, 0.1), 1100);
    EXPECT_EQ(limitDownCents(1000, 0.1), 900);
    // 1234 × 1.2 = 1480.8 gives 1481 and 1234 × 0.8 = 987.2 gives 987. 777 × 1.05 = 815.85 gives
    // 816 and 777 × 0.95 = 738.15 gives 738.
    EXPECT_EQ(limitUpCents(1005, 0.1), 1106);  // 1105.5000000000002
    EXPECT_EQ(limitUpCents(1234, 0.2), 1481);
    EXPECT_EQ(limitDownCents(1234, 0.2), 987);
    EXPECT_EQ(limitUpCents(777, 0.05), 816);
    EXPECT_EQ(limitDownCents(777, 0.05), 738);
}

TEST(LimitPrices, ToleranceIsTheLargerOfOneCentAndFiveBasisPoints) {
    // 1100 × 0.0005 = 0.55 cents, so the one-cent floor applies. 2000 gives exactly 1.0, which
    // stays at 1.
    EXPECT_EQ(limitToleranceCents(1100), 1);
    EXPECT_EQ(limitToleranceCents(3300), 2);  // 1.65 cents, rounded up
    EXPECT_EQ(limitToleranceCents(2000), 1);
}

}  // namespace
}  // namespace kobrel::service
