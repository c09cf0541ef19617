// The core driven from two threads at once, as the app does: the emulation thread steps it while the
// main thread renders, passes input, pauses, saves and reads memory. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/platform/quorin/CoreFixture.h"

namespace quorin_test {
namespace {

using ThreadTest = CoreTest;

TEST_F(ThreadTest, StepsOnOneThreadWhileAnotherRendersInputsPausesSavesAndReads) {
    SetBramSavePath(path("Bram.sav").c_str());
    LoadBram();
    // Rewind and sound are switched on so that stepping also does their work while the other
    // thread interferes.
    SetupGameReWindStateQuorin(2);
    EnableSoundQuorin(1);
    // Both threads use these two, so they are atomic. Otherwise the test itself would be a data
    // race.
    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread emulation([&] {
        while (!stop) {
            if (steps % 8 == 0)
                UpdateQuorin();
            else
                UpdateInMicroQuorin(0);
            Keys p1 = scriptedKeys(steps), p2 = scriptedKeys(steps + 9);
            UpdateInputP1Quorin(p1.data());
            UpdateInputP2Quorin(p2.data());
            ++steps;
        }
    });

    std::vector<uint8_t> picture(kFrameSize), snapshot(kStateSize);
    // Runs until both threads have done 300 rounds, so neither can finish while the other has
    // barely begun.
    for (int i = 0; i < 300 || steps < 300; ++i) {
        GetFrameBufferQuorin(picture.data(), 320, 240);
        Keys keys = scriptedKeys(i);
        UpdateInputQuorin(keys.data(), nullptr);
        EnableSixButtonControllQuorin(i % 2);
        GetValueAtQuorin(kScore, 0, 1);
        GetByteAtQuorin(kPlayer1X);
        WriteValueAtQuorin(0xFF9000, static_cast<uint32_t>(i), 0);
        if (i % 25 == 0) {
            // A pause does not stop UpdateInMicroQuorin, so frames go on running on the other
            // thread throughout this block.
            OnPauseQuorin();
            SaveBram();
            EXPECT_TRUE(SaveGameQuorin(path("slot.sav").c_str()));
            GetStateQuorin(snapshot.data());
            // Paused frames are not recorded, so the history only shrinks and the loop comes to an
            // end.
            while (GetFrameRewindBufferQuorin(picture.data(), 320, 240)) {
            }
            LoadGameReWindStateQuorin();
            OnResumeQuorin();
        }
        // Round 0 also enters the block above, so the save file and the snapshot exist before they
        // are first loaded here.
        if (i % 40 == 0) {
            EXPECT_TRUE(
                LoadGameQuorin(path("slot.sav").c_str(), static_cast<int32_t>(tools::velmora::kGameId)));
            SetStateQuorin(snapshot.data());
            UpdateContext(i % 80 == 0);
        }
    }
    stop = true;
    // The thread uses locals by reference, so it has to end before they do.
    emulation.join();
    EXPECT_GE(steps.load(), 300);
}

}  // namespace
}  // namespace quorin_test
