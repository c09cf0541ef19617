#include "shell/desktop/FrameSchedule.h"

#include <gtest/gtest.h>

using shell::desktop::FrameSchedule;

namespace {

constexpr double kPeriod = 1.0 / 60.0;

TEST(FrameSchedule, DeadlinesFollowOnePeriodApartWhateverTheOversleep) {
    FrameSchedule schedule;
    EXPECT_DOUBLE_EQ(schedule.beginFrame(10.0), kPeriod);  // the first frame is one period long
    EXPECT_DOUBLE_EQ(schedule.nextDeadline(), 10.0 + kPeriod);
    // Each frame begins a little late; the next deadline does not move with it.
    double delta = schedule.beginFrame(10.0 + kPeriod + 0.0005);
    EXPECT_NEAR(delta, kPeriod + 0.0005, 1e-12);
    EXPECT_NEAR(schedule.nextDeadline(), 10.0 + 2 * kPeriod, 1e-12);
    schedule.beginFrame(10.0 + 2 * kPeriod + 0.0009);
    EXPECT_NEAR(schedule.nextDeadline(), 10.0 + 3 * kPeriod, 1e-12);
}

TEST(FrameSchedule, AStallStartsTheScheduleAgainWithABoundedStep) {
    FrameSchedule schedule;
    schedule.beginFrame(0);
    double delta = schedule.beginFrame(2.0);  // two seconds in one frame (a load, a debugger)
    EXPECT_DOUBLE_EQ(delta, FrameSchedule::kMaximumDelta);
    EXPECT_DOUBLE_EQ(schedule.nextDeadline(), 2.0 + kPeriod);  // no burst of catch-up frames
}

TEST(FrameSchedule, ARestartMakesTheNextFrameAFirstOne) {
    FrameSchedule schedule;
    schedule.beginFrame(0);
    schedule.restart();
    EXPECT_DOUBLE_EQ(schedule.beginFrame(100.0), kPeriod);
    EXPECT_DOUBLE_EQ(schedule.nextDeadline(), 100.0 + kPeriod);
}

}  // namespace
