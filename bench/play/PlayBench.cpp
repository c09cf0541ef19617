// The headless game scene, frame by frame: the lockstep step of the emulation thread, the copy of the
// core's picture into the texture and the composition of the 1136 x 640 screen. Goal: one play-scene frame
// under 3 ms; the copy within twice a plain memcpy of the 230,400 bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "app/ISceneController.h"
#include "composition/AppSetup.h"
#include "emulation/OstrineManager.h"
#include "emulation/VantorTessaro.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/ScreenRenderer.h"
#include "tools/rommaker/VelmoraRom.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

fs::path freshStorage() {
    std::string pattern = (fs::temp_directory_path() / "ostrine-play-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

void BM_PlaySceneFrame(benchmark::State& state) {
    engine::Log::setEcho(false);
    auto storage = freshStorage();
    engine::ManualClock clock;
    {
        engine::World world(clock);
        world.resources().setRoot(OSTRINE_RESOURCES);
        world.resources().setGeneratedRoot(OSTRINE_GENERATED_RESOURCES);
        world.application().setPersistentDataPath(storage);
        world.prefs().open(storage / "prefs.db");
        world.prefs().setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 1);
        world.prefs().setInt(app::GameConfigs::KEY_FIRST_LAUNCH, 0);
        app::registerApp(world);
        auto& renderer = engine::ScreenRenderer::of(world);
        renderer.renderEveryFrame(true);
        auto step = [&] {
            clock.advance(kFrame);
            world.frame(kFrame);
        };
        world.loadScene(app::SceneNames().front());
        for (int i = 0; i < 600 && !(world.activeScene() && world.activeScene()->name() == "MainMenu"); ++i)
            step();
        for (int i = 0; i < 90; ++i)  // the scene controller takes no new scene in the second after a load
            step();
        world.container().resolve<app::GameManager>().SetModePlay(app::PlayingMode::Single);
        world.container().resolve<app::ISceneController>().ChangeScene("Game");
        for (int i = 0; i < 180; ++i)
            step();
        for (auto _ : state)
            step();
    }
    fs::remove_all(storage);
}
BENCHMARK(BM_PlaySceneFrame)->Unit(benchmark::kMillisecond);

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
