/*
 * Checks when the core runs frames and how long it waits, on a clock that the test controls. The
 * core reads time and sleeps through FakeTime, so a wait moves the clock by an exact amount and no
 * real time passes. Each test compares the clock and the frame counter before and after a series
 * of updates.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/quorin/Core.h"
#include "tools/rommaker/VelmoraRom.h"

namespace quorin_test {
namespace {

using namespace std::chrono_literals;
using Clock = quorin::TimeSource::Clock;

// Time that moves only when the core waits, or when the test says so.
class FakeTime : public quorin::TimeSource {
  public:
    Clock::time_point now() override { return now_; }
    void sleepUntil(Clock::time_point when) override {
        // A deadline that has already passed neither turns the clock back nor counts as sleep.
        if (when > now_) {
            slept_ += when - now_;
            now_ = when;
        }
    }
    void advance(Clock::duration d) { now_ += d; }
    Clock::duration slept() const { return slept_; }

  private:
    Clock::time_point now_{std::chrono::hours(1)};
    Clock::duration slept_{};
};

class PacingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        core_.init();
        auto rom = tools::velmora::image("EN");
        ASSERT_TRUE(core_.startGame(rom.data(), static_cast<int32_t>(rom.size())));
    }
    // Has to be declared before the core, which takes it in its constructor: members are built in
    // this order.
    FakeTime time_;
    quorin::Core core_{time_};
};

TEST_F(PacingTest, UpdateRunsSixtyFramesASecond) {
    auto t0 = time_.now();
    // Sixty gaps lie between 61 frames. Sixty waits of 16666666 ns would add up to 40 ns less than
    // a second, so the exact check also catches rounding that piles up.
    for (int i = 0; i < 61; ++i)
        core_.update();
    EXPECT_EQ(core_.frameCounter(), 61u);
    EXPECT_EQ(time_.now() - t0, 1s) << "the first frame runs at once, the 61st one second later";
}

TEST_F(PacingTest, UpdateWaitsOnlyForWhatIsLeftAndDoesNotRaceToCatchUp) {
    auto t0 = time_.now();
    core_.update();
    time_.advance(10ms);
    core_.update();  // due one sixtieth after the first: waits the rest
    // A sixtieth of a second in whole nanoseconds. The 10 ms already spent count towards it, which
    // leaves a sleep of 6666666 ns.
    EXPECT_EQ(time_.now() - t0, 16666666ns);
    auto sleptBefore = time_.slept();
    time_.advance(500ms);  // a long stall
    core_.update();        // runs at once
    core_.update();        // and the pace restarts from there
    EXPECT_EQ(core_.frameCounter(), 4u);
    // The whole sleep belongs to the fourth update. Under the old schedule it would have been long
    // overdue and would not have slept.
    EXPECT_EQ(time_.slept() - sleptBefore, 16666666ns);
}

TEST_F(PacingTest, PausedUpdateReturnsPromptlyWithoutAFrame) {
    core_.update();
    core_.pause();
    core_.pause();  // pausing twice is pausing
    auto t0 = time_.now();
    for (int i = 0; i < 100; ++i)
        core_.update();
    EXPECT_EQ(core_.frameCounter(), 1u);
    EXPECT_LE(time_.now() - t0, 100 * quorin::Core::kIdleWait);
    core_.resume();
    auto t1 = time_.now();
    core_.update();
    EXPECT_EQ(core_.frameCounter(), 2u);
    EXPECT_EQ(time_.now(), t1) << "the first frame after a resume is due at once";
}

TEST_F(PacingTest, UpdateInMicroRunsOneFrameThenSpendsTheGivenTime) {
    auto t0 = time_.now();
    core_.updateInMicro(12345);
    EXPECT_EQ(core_.frameCounter(), 1u);
    EXPECT_EQ(time_.now() - t0, 12345us);
    // Zero and negative times add no wait, yet each call still runs its frame, and the count of 4
    // below includes both.
    core_.updateInMicro(0);
    core_.updateInMicro(-50);
    EXPECT_EQ(time_.now() - t0, 12345us);
    core_.pause();
    core_.updateInMicro(0);  // lockstep frames run while paused
    EXPECT_EQ(core_.frameCounter(), 4u);
    core_.updateInMicro(2'000'000'000);
    EXPECT_EQ(time_.now() - t0, 12345us + 1s) << "never more than a second";
}

// The limit is one idle wait for the three calls together, not one for each.
TEST_F(PacingTest, IdleCoreUpdateReturnsPromptly) {
    core_.shutDown();
    auto t0 = time_.now();
    core_.update();
    core_.updateInMicro(0);
    core_.updateSinglePlay();
    EXPECT_EQ(core_.frameCounter(), 0u);
    EXPECT_LE(time_.now() - t0, quorin::Core::kIdleWait);
}

}  // namespace
}  // namespace quorin_test
