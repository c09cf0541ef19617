/*
 * Plays a game while keeping a picture of each frame, then rewinds and compares what the core
 * shows with the kept pictures. Rewinding is done while paused: each request steps back kStride
 * frames, and loading the rewind state continues the game from the picture shown last. The other
 * tests cover how far back the history reaches, what is left out of it, and its memory limit.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/quorin/RewindHistory.h"
#include "tests/platform/quorin/CoreFixture.h"

namespace quorin_test {
namespace {

constexpr int kStride = 4;  // recorded frames per shown rewind frame

class RewindTest : public CoreTest {
  protected:
    // Plays `count` frames, keeping the picture after each; pictures_[k] is the picture of frame k.
    void playRecorded(int count, int script = 0) {
        // The picture from before the first step goes in as frame 0, so that index and frame
        // number agree. The size is then also the number of the frame about to run, which keeps
        // the key script going across calls.
        if (pictures_.empty())
            pictures_.push_back(frame());
        for (int i = 0; i < count; ++i) {
            step(scriptedKeys(script + static_cast<int>(pictures_.size())));
            pictures_.push_back(frame());
        }
    }
    static bool rewindFrame(std::vector<uint8_t>& out) {
        // Cleared before each request, so an earlier picture left in the buffer cannot pass for a
        // new one.
        out.assign(kFrameSize, 0);
        return GetFrameRewindBufferQuorin(out.data(), 320, 240) != 0;
    }
    std::vector<std::vector<uint8_t>> pictures_;
};

TEST_F(RewindTest, PlaysBackwardsUntilExhaustedThenContinuesFromTheOldestFrame) {
    SetupGameReWindStateQuorin(15);
    playRecorded(100);
    OnPauseQuorin();
    std::vector<uint8_t> shown;
    // The frame on screen, 100, is not shown again. The pictures are 96, 92 and so on down to 0.
    for (int f = 100 - kStride; f >= 0; f -= kStride) {
        ASSERT_TRUE(rewindFrame(shown)) << f;
        EXPECT_EQ(shown, pictures_[static_cast<size_t>(f)]) << "frame " << f;
    }
    EXPECT_FALSE(rewindFrame(shown));
    EXPECT_FALSE(rewindFrame(shown)) << "stays exhausted";

    LoadGameReWindStateQuorin();
    EXPECT_EQ(frameCounter(), 0u);
    EXPECT_EQ(frame(), pictures_[0]);
    OnResumeQuorin();
    step(Keys{}, 3);
    EXPECT_EQ(frameCounter(), 3u);
}

TEST_F(RewindTest, ContinuingMidwayDropsTheAbandonedFuture) {
    SetupGameReWindStateQuorin(15);
    playRecorded(50);
    OnPauseQuorin();
    std::vector<uint8_t> shown;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(rewindFrame(shown));
    LoadGameReWindStateQuorin();
    // Three steps of four back from 50: 46, 42, 38.
    EXPECT_EQ(frameCounter(), 38u);
    EXPECT_EQ(frame(), pictures_[38]);

    OnResumeQuorin();
    // Keeps frames 0 to 38, so the next picture recorded gets index 39, in line with the core's
    // counter.
    pictures_.resize(39);
    playRecorded(10, 1000);  // frames 39..48 of another course than the first
    OnPauseQuorin();
    int shownCount = 0;
    while (rewindFrame(shown)) {
        int f = 48 - kStride * ++shownCount;
        EXPECT_EQ(shown, pictures_[static_cast<size_t>(f)]) << "frame " << f;
    }
    // The pictures run 44, 40, 36 down to 0, crossing from the new course into the old one below
    // frame 39.
    EXPECT_EQ(shownCount, 12);
}

TEST_F(RewindTest, PausedFramesAreNotRecorded) {
    SetupGameReWindStateQuorin(15);
    playRecorded(20);
    OnPauseQuorin();
    for (int i = 0; i < 10; ++i) {
        UpdateInMicroQuorin(0);  // an online frame while paused still runs
        UpdateQuorin();          // a paced one does not
    }
    EXPECT_EQ(frameCounter(), 30u);
    std::vector<uint8_t> shown;
    ASSERT_TRUE(rewindFrame(shown));
    // The history still ends at frame 20, so one step back is 16. Had the ten paused frames been
    // recorded, it would be 26.
    EXPECT_EQ(shown, pictures_[16]);
}

TEST_F(RewindTest, HistoryIsBoundedBySeconds) {
    SetupGameReWindStateQuorin(1);
    step(scriptedKeys(1), 200);
    OnPauseQuorin();
    std::vector<uint8_t> shown;
    int count = 0;
    while (rewindFrame(shown))
        ++count;
    // One second keeps 60 states, the current one and 59 before it. Rounded up, 62 / 4 gives 15
    // pictures.
    EXPECT_EQ(count, (59 + kStride - 1) / kStride);
    LoadGameReWindStateQuorin();
    // Fourteen steps of four reach frame 144, and the last is cut to three to end on the oldest
    // state, 200 - 59 = 141.
    EXPECT_EQ(frameCounter(), 141u);
}

TEST_F(RewindTest, NoHistoryWithoutSetup) {
    step(Keys{}, 10);
    std::vector<uint8_t> shown;
    EXPECT_FALSE(rewindFrame(shown));
    SetupGameReWindStateQuorin(0);
    step(Keys{}, 10);
    EXPECT_FALSE(rewindFrame(shown));
    LoadGameReWindStateQuorin();
    EXPECT_EQ(frameCounter(), 20u);
}

TEST(RewindHistory, StaysWithinItsByteBudgetEvenForIncompressibleStates) {
    quorin::RewindHistory history(kStateSize);
    history.configure(1000);
    std::mt19937 random(7);
    std::vector<uint8_t> state(kStateSize);
    for (int i = 0; i < 250; ++i) {
        for (auto& b : state)
            b = static_cast<uint8_t>(random());
        history.record(state);
    }
    // Only 250 states are recorded against a setting of 1000, so a lower count here comes from the
    // byte budget.
    EXPECT_LT(history.frames(), 250u);
    EXPECT_LE(history.memoryBytes(), quorin::RewindHistory::kByteBudget + 4 * kStateSize + 64 * 1024);
}

}  // namespace
}  // namespace quorin_test
