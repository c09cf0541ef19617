// The headless game scene, frame by frame: the lockstep step of the emulation thread, the copy of the
// core's picture into the texture and the composition of the screen. Goals: one play-scene frame under
// 1.5 ms at 1136 x 640 and under 6 ms at 2272 x 1280; the copy within 1.2 times a plain memcpy of the
// 230,400 bytes; one frame of the rewind playback (the next older picture of the history into the
// texture) under 0.5 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/play/GameSceneRig.h"
#include "emulation/VantorTessaro.h"
#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/ui/ScreenRenderer.h"
#include "tools/rommaker/VelmoraRom.h"

namespace {

// At the phone's 1136 x 640 and at twice that on each side.
void BM_PlaySceneFrame(benchmark::State& state) {
    play_bench::GameSceneRig rig("ostrine-play-bench");
    rig.world().application().info().screenWidth = static_cast<int>(state.range(0));
    rig.world().application().info().screenHeight = static_cast<int>(state.range(1));
    engine::ScreenRenderer::of(rig.world()).renderEveryFrame(true);
    rig.intoTheGame();
    for (int i = 0; i < 180; ++i)
        rig.step();
    for (auto _ : state)
        rig.step();
}
BENCHMARK(BM_PlaySceneFrame)->Args({1136, 640})->Args({2272, 1280})->Unit(benchmark::kMillisecond);

// The render: the core's frame into the buffer and the texture.
void BM_FrameCopy(benchmark::State& state) {
    emulation::VantorTessaro emulator;
    emulator.Init();
    auto rom = tools::velmora::image("EN");
    emulator.StartGame(rom, static_cast<int>(rom.size()));
    emulator.UpdateInMicro(0);
    for (auto _ : state)
        emulator.Render();
    emulator.Destroyed();
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

// The rewind playback: each shown frame is the next older picture of the core's history, into the
// buffer and the texture. A full history of 15 seconds of moving play is made again, off the clock, each
// time the playback has used it up.
void BM_RewindPlaybackFrame(benchmark::State& state) {
    engine::ManualClock clock;
    engine::World world(clock);
    emulation::VantorTessaro emulator;
    emulator.Init();
    auto rom = tools::velmora::image("EN");
    emulator.StartGame(rom, static_cast<int>(rom.size()));
    emulator.SetupGameReWind(15);
    std::vector<uint8_t> keys(13, 0), none(13, 0);
    auto record = [&] {
        emulator.OnResume();
        for (int f = 0; f < 15 * 60; ++f) {
            keys[11] = (f / 40) % 2;  // RIGHT on and off
            keys[0] = (f / 25) % 2;
            emulator.UpdateInput(keys, none);
            emulator.UpdateInMicro(0);
        }
        emulator.OnPause();
    };
    record();
    int64_t shown = 0;
    for (auto _ : state) {
        if (!emulator.RenderFrameRewindBuffer()) {
            state.PauseTiming();
            emulator.LoadGameReWindState();
            record();
            state.ResumeTiming();
            continue;
        }
        ++shown;
    }
    state.counters["shown"] = static_cast<double>(shown);
    emulator.Destroyed();
}
BENCHMARK(BM_RewindPlaybackFrame)->Unit(benchmark::kMicrosecond);

void BM_Memcpy230400(benchmark::State& state) {
    std::vector<uint8_t> from(230400, 7), to(230400);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy230400)->Unit(benchmark::kMicrosecond);

}  // namespace
