/*
 * Steps a countdown timer by hand and checks its remaining time, its percentage and its one-time
 * end report, including restarts and durations that are already over.
 */
#include <gtest/gtest.h>

#include "toolkit/MyTimer.h"

using MyClasses::MyTimer;

namespace {

TEST(MyTimer, CountsDownToExactlyZeroAndReportsTheEndOnce) {
    MyTimer timer(3);
    EXPECT_FLOAT_EQ(timer.GetPercent(), 0);
    // The last step overshoots, taking 1.5 s from the 1 s left, so the remaining time must stop at
    // 0 and the percentage at 1.
    struct Step {
        float dt, remaining, percent;
        bool done;
    } steps[] = {{1.0f, 2.0f, 1 / 3.0f, false}, {1.0f, 1.0f, 2 / 3.0f, false}, {1.5f, 0.0f, 1.0f, true}};
    for (const auto& s : steps) {
        EXPECT_FALSE(timer.IsJustDone());
        timer.Update(s.dt);
        EXPECT_FLOAT_EQ(timer.GetRemainingTime(), s.remaining);
        EXPECT_FLOAT_EQ(timer.GetPercent(), s.percent);
        EXPECT_EQ(timer.IsDone(), s.done);
    }
    // Compared exactly, since the check in the loop tolerates small float differences.
    EXPECT_EQ(timer.GetRemainingTime(), 0.0f);
    // Asking consumes the report, so the second call must answer false.
    EXPECT_TRUE(timer.IsJustDone());
    EXPECT_FALSE(timer.IsJustDone());
    timer.Update(5);
    EXPECT_EQ(timer.GetRemainingTime(), 0.0f) << "a done timer does not move";
    EXPECT_FALSE(timer.IsJustDone());
}

TEST(MyTimer, SetTimeRestartsAndClearsTheReport) {
    MyTimer timer(1);
    timer.Update(2);
    EXPECT_TRUE(timer.IsJustDone());
    // The end was already reported, and a restart has to arm that report again.
    timer.SetTime(2);
    EXPECT_FALSE(timer.IsDone());
    EXPECT_FLOAT_EQ(timer.GetTargetTime(), 2);
    timer.Update(2);
    EXPECT_TRUE(timer.IsJustDone());
}

TEST(MyTimer, ZeroOrNegativeDurationsAreDoneAtOnce) {
    for (float seconds : {0.0f, -1.0f}) {
        MyTimer timer(seconds);
        EXPECT_TRUE(timer.IsDone());
        EXPECT_FLOAT_EQ(timer.GetPercent(), 1);
    }
    // A default-made timer counts as finished and still has its end report waiting.
    MyTimer unset;
    EXPECT_TRUE(unset.IsDone());
    EXPECT_TRUE(unset.IsJustDone());
}

}  // namespace
