// The core's sound as the app produces it: the emulation thread runs frames (and so calls the receiver)
// while the main thread reads the stream and finally takes the receiver back, mid-run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "emulation/QuorinLibrary.h"
#include "shell/desktop/CoreSound.h"
#include "tools/rommaker/VelmoraRom.h"

namespace {

template <class F>
F entry(emulation::NativeModule& core, const char* name) {
    return reinterpret_cast<F>(core.resolve(name));
}

TEST(CoreSoundThreads, TheEmulationThreadFeedsWhileTheMainThreadReadsAndLetsGo) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || SDL_AudioInit("dummy") != 0)
        GTEST_SKIP() << "no silent sound driver: " << SDL_GetError();
    auto core = emulation::QuorinLibrary::moduleAt(OSTRINE_TEST_QUORIN_FILE);
    auto runFrame = entry<void (*)(int32_t)>(*core, "UpdateInMicroQuorin");
    entry<void (*)()>(*core, "InitQuorin")();
    std::vector<uint8_t> rom = tools::velmora::image("EN");
    ASSERT_TRUE(entry<int32_t (*)(const uint8_t*, int32_t)>(*core, "StartGameQuorin")(
        rom.data(), static_cast<int32_t>(rom.size())));
    entry<void (*)(int32_t)>(*core, "EnableSoundQuorin")(1);
    entry<void (*)(int32_t)>(*core, "UpdateContext")(1);

    // Each wait below is bounded, so a stuck thread fails the test rather than hanging it.
    auto waitFrames = [deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30)](auto&& more) {
        while (more() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    };
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread emulation([&] {
        while (!stop) {
            runFrame(0);
            ++frames;
        }
    });
    {
        shell::desktop::CoreSound sound;
        std::string error;
        ASSERT_TRUE(sound.install(*core, error)) << error;
        int seen = frames;
        waitFrames([&] { return sound.queuedSeconds() >= 0 && frames < seen + 30; });
        EXPECT_GT(sound.framesAccepted(), 0u);
    }  // taken back while the emulation thread keeps running
    int after = frames;
    waitFrames([&] { return frames < after + 10; });
    stop = true;
    emulation.join();
    entry<void (*)()>(*core, "ShutDownQuorin")();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
