// A save from the pause menu runs on the main thread inside one frame: the emulation host has the core
// write the state file and sync it to the disk. Goal: median under 2 ms, p99 under 15 ms. Loading that
// file when the next game starts (right after the ROM, as the play scene does) under 1 ms.
//
// Each benchmark reports the median and the 99th percentile of its single calls as counters, in
// milliseconds ("median_ms", "p99_ms"), beside Google Benchmark's mean.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/play/GameSceneRig.h"
#include "emulation/OstrineManager.h"
#include "emulation/VantorTessaro.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tools/rommaker/VelmoraRom.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path saveBenchStorage() {
    std::string pattern = (fs::temp_directory_path() / "ostrine-save-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// Times each call of one iteration and reports the median and the 99th percentile.
class CallTimes {
  public:
    template <class F>
    void time(benchmark::State& state, F call) {
        auto start = Clock::now();
        call();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples_.push_back(seconds * 1000);
    }
    void report(benchmark::State& state) {
        if (samples_.empty())
            return;
        std::sort(samples_.begin(), samples_.end());
        auto at = [&](double q) {
            return samples_[std::min(samples_.size() - 1,
                                     static_cast<size_t>(q * (samples_.size() - 1) + 0.5))];
        };
        state.counters["median_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
    }

  private:
    std::vector<double> samples_;
};

// The save of the pause menu: the game scene of the headless app paused, OstrineManager::SaveGame into
// the first slot's file of the app's storage, a frame between two saves.
void BM_SaveGameInAFrame(benchmark::State& state) {
    play_bench::GameSceneRig rig("ostrine-save-bench");
    auto& world = rig.world();
    rig.intoTheGame();
    emulation::OstrineManager* host = nullptr;
    for (int i = 0; i < 900 && !(host && host->State() == emulation::ConsoleState::Playing); ++i) {
        rig.step();
        host = world.findObjectOfType<emulation::OstrineManager>();
    }
    for (int i = 0; i < 60; ++i)
        rig.step();
    if (!host || host->State() != emulation::ConsoleState::Playing) {
        std::string scene = world.activeScene() ? world.activeScene()->name() : "none";
        state.SkipWithError(("the game did not start (scene " + scene + ")").c_str());
        return;
    }
    host->PauseGame();
    rig.step();
    const std::string path = (rig.storage() / "Save" / "0.sav").string();
    fs::create_directories(rig.storage() / "Save");
    CallTimes times;
    bool allSaved = true;
    for (auto _ : state) {
        times.time(state, [&] { host->SaveGame(path, [&](bool saved) { allSaved = allSaved && saved; }); });
        rig.step();
    }
    times.report(state);
    if (!allSaved)
        state.SkipWithError("a save failed");
}
BENCHMARK(BM_SaveGameInAFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The load at game start: the core has just taken the ROM and restores the slot file over it.
void BM_LoadSaveAtGameStart(benchmark::State& state) {
    engine::Log::setEcho(false);
    engine::ManualClock clock;
    engine::World world(clock);  // the host's logging reads the current world
    auto storage = saveBenchStorage();
    const std::string path = (storage / "0.sav").string();
    emulation::VantorTessaro emulator;
    emulator.Init();
    auto rom = tools::velmora::image("EN");
    emulator.StartGame(rom, static_cast<int>(rom.size()));
    for (int i = 0; i < 120; ++i)
        emulator.UpdateInMicro(0);
    if (!emulator.SaveGame(path)) {
        state.SkipWithError("the state was not saved");
    } else {
        CallTimes times;
        bool allLoaded = true;
        for (auto _ : state) {
            times.time(state, [&] {
                allLoaded = emulator.LoadGame(path, emulation::VantorTessaro::GAME_CRC) && allLoaded;
            });
        }
        times.report(state);
        if (!allLoaded)
            state.SkipWithError("a load failed");
    }
    emulator.Destroyed();
    fs::remove_all(storage);
}
BENCHMARK(BM_LoadSaveAtGameStart)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
