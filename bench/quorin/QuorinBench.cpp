// The stand-in core must never be the bottleneck: one frame well under a millisecond, the frame copy
// near a plain memcpy, and a rewind history of 15 seconds far below the 127 MiB of raw states.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "emulation/VantorTessaro.h"
#include "platform/quorin/Core.h"
#include "platform/quorin/QuorinDX.h"
#include "tools/rommaker/VelmoraRom.h"

namespace {

// 320 x 240 pixels of three bytes each, 230,400 in all: the size the plain memcpy and the core's
// frame copy share, so that their times compare directly.
constexpr size_t kFrameBytes = 320 * 240 * 3;
// The size of one raw state, written by hand: the ratio and raw_MiB counters are right only while
// the core's state has this size.
constexpr size_t kStateBytes = 140620;

// The keys depend on the frame number alone, so each run plays the same input. Keys 11 and 10 are
// opposites that swap every 30 frames, 9 and 8 every 45. Frame 50 holds 10 (50 / 30 = 1), 8 (50 /
// 45 = 1) and 1 (50 / 50 = 1), but not 0, since 50 / 20 = 2.
std::array<uint8_t, 13> scriptedKeys(int f) {
    std::array<uint8_t, 13> keys{};
    keys[11] = (f / 30) % 2 == 0;
    keys[10] = (f / 30) % 2 == 1;
    keys[9] = (f / 45) % 2 == 0;
    keys[8] = (f / 45) % 2 == 1;
    keys[0] = (f / 20) % 3 == 0;
    keys[1] = (f / 50) % 2 == 1;
    return keys;
}

// The ROM is static: built once, its bytes stay valid after this returns. The caller ends with
// ShutDownQuorin, as these calls take no handle and the benchmarks share one core.
void startCore(bool rewind) {
    static const auto rom = tools::velmora::image("EN");
    InitQuorin();
    StartGameQuorin(rom.data(), static_cast<int32_t>(rom.size()));
    if (rewind)
        SetupGameReWindStateQuorin(15);
}

void BM_UpdateInMicroFrame(benchmark::State& state) {
    bool rewind = state.range(0) != 0;
    startCore(rewind);
    int f = 0;
    for (auto _ : state) {
        auto keys = scriptedKeys(f++);
        UpdateInputP1Quorin(keys.data());
        UpdateInMicroQuorin(0);
    }
    // A fixed figure printed beside the measured time; nothing compares the two.
    state.counters["goal_us"] = 1000;
    state.SetLabel(rewind ? "recording 15 s of rewind" : "no rewind");
    ShutDownQuorin();
}
BENCHMARK(BM_UpdateInMicroFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Memcpy230400(benchmark::State& state) {
    std::vector<uint8_t> from(kFrameBytes, 1), to(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kFrameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_Memcpy230400)->Unit(benchmark::kMicrosecond);

void BM_GetFrameBuffer(benchmark::State& state) {
    startCore(false);
    // One update gives the core a played frame to hand out; none runs in the loop, so the copy
    // alone is timed.
    UpdateInMicroQuorin(0);
    std::vector<uint8_t> buffer(kFrameBytes);
    for (auto _ : state) {
        GetFrameBufferQuorin(buffer.data(), 320, 240);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
    state.SetLabel("goal: within 2x BM_Memcpy230400");
    ShutDownQuorin();
}
BENCHMARK(BM_GetFrameBuffer)->Unit(benchmark::kMicrosecond);

void BM_GetGameStateCompressed(benchmark::State& state) {
    emulation::VantorTessaro emulator;
    emulator.Init();
    auto rom = tools::velmora::image("EN");
    emulator.StartGame(rom, static_cast<int>(rom.size()));
    for (int f = 0; f < 300; ++f) {
        emulator.UpdateInputP1(scriptedKeys(f));
        emulator.UpdateInMicro(0);
    }
    size_t compressed = 0;
    for (auto _ : state) {
        auto packed = emulator.GetGameState(true);
        // No state counts as 0 bytes, so a ratio of 0 means failure, not perfect packing.
        compressed = packed ? packed->size() : 0;
        benchmark::DoNotOptimize(packed);
    }
    state.counters["compressed_bytes"] = static_cast<double>(compressed);
    state.counters["ratio"] = static_cast<double>(compressed) / kStateBytes;
    emulator.Destroyed();
}
BENCHMARK(BM_GetGameStateCompressed)->Unit(benchmark::kMicrosecond);

void BM_RewindMemoryFor15Seconds(benchmark::State& state) {
    auto rom = tools::velmora::image("EN");
    size_t bytes = 0, frames = 0;
    for (auto _ : state) {
        // A new core each time, so each history grows from empty; its start and the 900 updates
        // are part of the time.
        quorin::Core core;
        core.init();
        core.startGame(rom.data(), static_cast<int32_t>(rom.size()));
        core.setupRewind(15);
        for (int f = 0; f < 15 * 60; ++f) {
            auto keys = scriptedKeys(f);
            core.setKeys(keys.data(), nullptr);
            core.updateInMicro(0);
        }
        // Copied out before the core goes out of scope; the counters show the last iteration.
        bytes = core.rewindMemoryBytes();
        frames = core.rewindFrames();
    }
    constexpr double kMiB = 1024.0 * 1024.0;
    state.counters["rewind_MiB"] = static_cast<double>(bytes) / kMiB;
    // For 900 frames: 900 x 140,620 bytes, about 120.7 MiB.
    state.counters["raw_MiB"] = static_cast<double>(frames) * kStateBytes / kMiB;
    state.counters["frames"] = static_cast<double>(frames);
    state.SetLabel("goal: rewind_MiB under 32");
}
BENCHMARK(BM_RewindMemoryFor15Seconds)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
