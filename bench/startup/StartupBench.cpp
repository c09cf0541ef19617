// The headless app from its start to the first menu scene, as `ostrine --headless` runs it: the logo
// clip, the progress bar, the splash and the fade into the menu, about 5 seconds of virtual time.
// Goal: under 0.5 s of the whole process's CPU time for one start.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/GameConfigs.h"
#include "composition/AppSetup.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

fs::path freshStorage() {
    std::string pattern = (fs::temp_directory_path() / "ostrine-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

void storeConsent(const fs::path& storage) {
    engine::Prefs prefs;
    prefs.open(storage / "prefs.db");
    prefs.setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 1);
    prefs.setInt(app::GameConfigs::KEY_FIRST_LAUNCH, 0);
    prefs.save();
}

// One start from nothing to the menu scene's hand-over; the virtual seconds it covered.
double startToMenu(const fs::path& storage, const std::string& menu) {
    engine::ManualClock clock;
    engine::World world(clock);
    world.resources().setRoot(OSTRINE_RESOURCES);
    world.resources().setGeneratedRoot(OSTRINE_GENERATED_RESOURCES);
    world.application().setPersistentDataPath(storage);
    composition::setUp(world);
    int frames = 0;
    for (int handedOver = -1; frames < 60 * 30; ++frames) {
        clock.advance(kFrame);
        world.frame(kFrame);
        if (handedOver < 0 && world.activeScene() && world.activeScene()->name() == menu)
            handedOver = frames + 61;  // its controller gets its data a second after the load
        if (frames == handedOver)
            break;
    }
    return frames * kFrame;
}

void BM_StartToMenu(benchmark::State& state, bool returningUser) {
    engine::Log::setEcho(false);
    double virtualSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::path storage = freshStorage();
        if (returningUser)
            storeConsent(storage);
        state.ResumeTiming();
        virtualSeconds = startToMenu(storage, returningUser ? "MainMenu" : "AgeGate");
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(storage, ec);
        state.ResumeTiming();
    }
    state.counters["virtual_s"] = virtualSeconds;
}

BENCHMARK_CAPTURE(BM_StartToMenu, fresh_to_age_gate, false)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartToMenu, returning_to_main_menu, true)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
