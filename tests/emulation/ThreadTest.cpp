// VantorTessaro as the host drives it: the emulation thread runs the core (and resolves its entry
// points) while the main thread renders, passes input, pauses, saves and reads memory.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <string>
#include <thread>

#include "emulation/QuorinLibrary.h"
#include "tests/emulation/EmulatorFixture.h"

namespace emulation_test {
namespace {

TEST(EmulatorThreads, EmulationThreadAndMainThreadAtOnce) {
    auto dir = testing_support::makeTempDir("emulation-threads");
    emulation::VantorTessaro emulator;  // entry points still unresolved: both threads race to look them up
    emulator.Init();
    emulator.EmulatorSetBramSavePath((dir / "Bram.sav").string());
    auto rom = tools::velmora::image("EN");
    emulator.StartGame(rom, static_cast<int>(rom.size()));
    emulator.SetupGameReWind(1);

    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread thread([&] {
        while (!stop) {
            if (steps % 2)
                emulator.UpdateInMicro(0);
            else
                emulator.Update();
            if (steps % 10 == 0)
                emulator.UpdateInputP2(scriptedKeys(steps));
            ++steps;
        }
    });
    for (int i = 0; i < 200 || steps < 100; ++i) {
        emulator.Render();
        emulator.UpdateInput(scriptedKeys(i), Keys{});
        emulator.GetValueAt(0xFFBEF2, false, true);
        if (i % 30 == 0) {
            emulator.OnPause();
            EXPECT_TRUE(emulator.SaveGame((dir / "slot.sav").string()));
            while (emulator.RenderFrameRewindBuffer()) {
            }
            emulator.LoadGameReWindState();
            emulator.OnResume();
            emulator.UpdateSoundContext(true);
            emulator.EnableSound(i % 60 == 0);
        }
    }
    stop = true;
    thread.join();
    emulator.Destroyed();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace emulation_test

namespace emulation_test {
namespace {

// The core's frames follow the main loop: a press handed to the core just before a frame's Render is
// in the very core frame that Render starts, which the emulation thread runs at once: one core frame for
// each frame started.
TEST(EmulatorThreads, APressHandedOverBeforeAFramesRenderIsInTheFrameItStarts) {
    emulation::VantorTessaro emulator;
    emulator.Init();
    auto rom = tools::velmora::image("EN");
    ASSERT_TRUE(emulator.StartGame(rom, static_cast<int>(rom.size())));
    auto frameCount = std::bit_cast<uint64_t (*)(uint8_t*)>(
        emulation::QuorinLibrary::sharedModule()->resolve("GetFrameCountQuorin"));
    std::atomic<bool> stop{false};
    std::thread thread([&] {
        while (!stop)
            emulator.Update();  // as the single-play loop calls it on a real clock
    });
    // The frame count once it has reached `frames` (bounded: a stuck thread fails the test, not hangs it).
    auto waitForFrame = [&](uint64_t frames, Keys& keys) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        uint64_t ran = 0;
        while ((ran = frameCount(keys.data())) < frames && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        return ran;
    };
    Keys keys{};
    uint64_t before = frameCount(nullptr);
    for (int f = 0; f < 12; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        Keys pressed{};
        pressed[0] = f >= 6;  // A from the seventh frame on
        emulator.UpdateInput(pressed, Keys{});
        emulator.Render();
        uint64_t expected = before + static_cast<uint64_t>(f) + 1;
        uint64_t ran = waitForFrame(expected, keys);
        EXPECT_EQ(ran, expected) << "one core frame for each frame started";
        EXPECT_EQ(keys[0], pressed[0]) << "the frame ran with the keys handed over before it started";
        if (ran != expected)
            break;  // the thread is joined below either way
    }
    stop = true;
    thread.join();
    emulator.Destroyed();
}

}  // namespace
}  // namespace emulation_test
