// VantorTessaro as the host drives it: the emulation thread runs the core (and resolves its entry
// points) while the main thread renders, passes input, pauses, saves and reads memory.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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
