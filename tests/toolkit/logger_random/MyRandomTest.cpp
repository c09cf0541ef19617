/*
 * Checks the draws of MyRandom against hand-computed values, half-open bounds and extreme input.
 * Its static calls share one state, held by the world that the fixture builds anew for each test,
 * so a test begins unseeded and must seed before it relies on a sequence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/TestWorld.h"
#include "toolkit/MyRandom.h"

using MyClasses::MyRandom;

namespace {

class Random : public testing::Test {
  protected:
    testing_support::TestWorld world;  // the generator's state lives in it
};

// The sequence of the generator, worked out by hand from its definition for seed 7:
// s = 8, even = 18, odd = 13; value_n = (18 + 13 * value_{n-1} + n - 1) mod (2^31 - 1), starting from 0.
TEST_F(Random, SequenceFollowsItsDefinition) {
    MyRandom::SetSeed(7);  // one step: (18 + 0 + 0) = 18, the first value
    std::vector<int32_t> draws;
    // The range is far wider than these early values, the largest being 43038, so the draws show
    // the raw sequence unchanged.
    for (int i = 0; i < 3; ++i)
        draws.push_back(MyRandom::Range(0, 1'000'000'000));
    // 18 + 13*18 + 1 = 253; 18 + 13*253 + 2 = 3309; 18 + 13*3309 + 3 = 43038
    EXPECT_EQ(draws, (std::vector<int32_t>{253, 3309, 43038}));
}

TEST_F(Random, BeforeAnySeedEveryStepYieldsOne) {
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(MyRandom::Range(0, 100), 1);
}

TEST_F(Random, SameSeedFromTheSameStateGivesTheSameSequence) {
    auto run = [] {
        // Seeding takes a step that builds on the previous value, so the second run matches the
        // first only if the state is cleared before the seed is set.
        MyRandom::Reset();
        MyRandom::SetSeed(-12345);
        std::vector<float> values;
        for (int i = 0; i < 50; ++i)
            values.push_back(MyRandom::Range(0, 10) + MyRandom::Value01());
        return values;
    };
    EXPECT_EQ(run(), run());
}

TEST_F(Random, RangesStayInsideTheirBounds) {
    MyRandom::SetSeed(42);
    for (int i = 0; i < 2000; ++i) {
        // The upper bound of an integer range is exclusive, yet an empty range still answers its
        // bound.
        EXPECT_EQ(MyRandom::Range(5, 5), 5);
        int32_t draw = MyRandom::Range(0, 10);
        EXPECT_GE(draw, 0);
        EXPECT_LE(draw, 9);
        float unit = MyRandom::Value01();
        EXPECT_GE(unit, 0.0f);
        EXPECT_LT(unit, 1.0f);
        float wide = MyRandom::Range(2.0f, 6.0f);
        EXPECT_GE(wide, 2.0f);
        EXPECT_LT(wide, 6.0f);
        // The width is 0.5 here, and rounding while scaling must not lift a draw onto the upper
        // bound.
        float narrow = MyRandom::Range(1.0f, 1.5f);
        EXPECT_GE(narrow, 1.0f);
        EXPECT_LT(narrow, 1.5f);
    }
}

TEST_F(Random, EmptyFloatRangeGivesItsBoundAndKeepsTheSequence) {
    MyRandom::SetSeed(3);
    float draw = MyRandom::Range(2.5f, 2.5f);
    EXPECT_FALSE(std::isnan(draw));
    EXPECT_EQ(draw, 2.5f);
    int32_t afterEmpty = MyRandom::Range(0, 1'000'000);
    MyRandom::Reset();
    MyRandom::SetSeed(3);
    // Value01 stands in for the empty range's draw, so the next Range must agree with afterEmpty.
    MyRandom::Value01();
    EXPECT_EQ(MyRandom::Range(0, 1'000'000), afterEmpty) << "the empty range still takes its draw";
}

TEST_F(Random, ExtremeSeedsAndBoundsAreDefined) {
    // Built with the undefined-behaviour sanitizer, any signed overflow here would stop the test.
    for (int32_t seed : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), -1, 0}) {
        MyRandom::SetSeed(seed);
        for (int i = 0; i < 100; ++i) {
            // The span is 2^32 - 1, which does not fit int32_t, and the float bounds below lie
            // outside that type too.
            MyRandom::Range(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
            MyRandom::Range(-3e9f, 3e9f);
            MyRandom::Value01();
        }
    }
    // No drawn value is compared; reaching this point is the result.
    SUCCEED();
}

}  // namespace
