// The game's random ranges: integer maximum excluded, float maximum included, seedable.
#include "platform/core/Random.h"

#include <gtest/gtest.h>
#include <set>

namespace {
TEST(Random, IntegerRangeExcludesItsMaximum)
{
    // A fixed seed makes the draws repeatable, so a failure here shows up again on the next run.
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(Random::Range(0, 4));
    // With 2000 draws over four values, each one is practically certain to appear, so the set
    // proves both that 4 is never drawn and that 0 is.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    // The span is 4,000,000,000, more than an int holds (2,147,483,647), so a width computed in
    // int would overflow.
    const int wide = Random::Range(-2000000000, 2000000000);
    EXPECT_GE(wide, -2000000000);
    EXPECT_LT(wide, 2000000000);
}

TEST(Random, FloatRangeStaysInsideBothEnds)
{
    Random::InitState(9);
    for (int i = 0; i < 2000; ++i) {
        const float v = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(v, -1.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_FLOAT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, TheSameSeedGivesTheSameSequence)
{
    Random::InitState(42);
    const int a = Random::Range(0, 1000000);
    const float b = Random::value();
    Random::InitState(42);
    // The draws repeat in the same order as above, integer then float, because both advance from
    // the one seed.
    EXPECT_EQ(Random::Range(0, 1000000), a);
    EXPECT_EQ(Random::value(), b);
}
}  // namespace
