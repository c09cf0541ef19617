// The main menu at the phone's 1136 x 640, drawn every frame. Goals: a menu frame with the settings
// dialog open under 4 ms; the frame that opens the settings dialog from its template under 10 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/GameConfigs.h"
#include "composition/AppSetup.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/ScreenRenderer.h"
#include "menus/DialogSettings.h"
#include "menus/MainMenuScene.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

// A returning adult's app, online without a server, booted into the settled main menu.
class MenuRig {
  public:
    MenuRig() : world_(clock_) {
        engine::Log::setEcho(false);
        std::string pattern = (fs::temp_directory_path() / "ostrine-menu-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        storage_ = pattern;
        world_.resources().setRoot(OSTRINE_RESOURCES);
        world_.application().setPersistentDataPath(storage_);
        world_.application().setInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        world_.prefs().open(storage_ / "prefs.db");
        world_.prefs().setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 1);
        world_.prefs().setInt(app::GameConfigs::KEY_FIRST_LAUNCH, 0);
        engine::ScreenRenderer::of(world_).renderEveryFrame(true);
        composition::setUp(world_);
        for (int i = 0; i < 60 * 30 && !menu(); ++i)
            step();
        for (int i = 0; i < 120; ++i)
            step();
    }
    ~MenuRig() {
        world_.prefs().close();
        std::error_code ec;
        fs::remove_all(storage_, ec);
    }
    void step() {
        clock_.advance(kFrame);
        world_.frame(kFrame);
    }
    menus::MainMenuScene* menu() {
        auto* scene = world_.activeScene();
        return scene && scene->name() == "MainMenu" ? world_.findObjectOfType<menus::MainMenuScene>()
                                                    : nullptr;
    }
    menus::DialogSettings* settings() { return world_.findObjectOfType<menus::DialogSettings>(); }

  private:
    engine::ManualClock clock_;
    engine::World world_;
    fs::path storage_;
};

// For comparison: the menu alone.
void BM_MenuFrame(benchmark::State& state) {
    MenuRig rig;
    if (!rig.menu()) {
        state.SkipWithError("the main menu never came");
        return;
    }
    for (auto _ : state)
        rig.step();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond);

void BM_MenuFrameWithContactOpen(benchmark::State& state) {
    MenuRig rig;
    rig.menu()->OnBtnEmailClicked();
    for (int i = 0; i < 60; ++i)
        rig.step();
    for (auto _ : state)
        rig.step();
}
BENCHMARK(BM_MenuFrameWithContactOpen)->Unit(benchmark::kMillisecond);

void BM_MenuFrameWithSettingsOpen(benchmark::State& state) {
    MenuRig rig;
    if (!rig.menu()) {
        state.SkipWithError("the main menu never came");
        return;
    }
    rig.menu()->OnBtnSettingsClicked();
    for (int i = 0; i < 60; ++i)  // past its opening animation
        rig.step();
    if (!rig.settings()) {
        state.SkipWithError("the settings dialog did not open");
        return;
    }
    for (auto _ : state)
        rig.step();
}
BENCHMARK(BM_MenuFrameWithSettingsOpen)->Unit(benchmark::kMillisecond);

// The press and the frame that shows the dialog; closing it and waiting for it to go are off the clock.
void BM_FrameThatOpensSettings(benchmark::State& state) {
    MenuRig rig;
    if (!rig.menu()) {
        state.SkipWithError("the main menu never came");
        return;
    }
    const bool pressOnly = state.range(0) == 1;
    for (auto _ : state) {
        rig.menu()->OnBtnSettingsClicked();
        if (pressOnly)
            state.PauseTiming();
        rig.step();
        if (!pressOnly)
            state.PauseTiming();
        auto* dialog = rig.settings();
        if (!dialog) {
            state.SkipWithError("the settings dialog did not open");
            break;
        }
        dialog->OnClickClose();
        for (int i = 0; i < 45; ++i)
            rig.step();
        state.ResumeTiming();
    }
}
// Argument 0: the press and its frame (the goal); 1: the press alone (the dialog made from its template).
BENCHMARK(BM_FrameThatOpensSettings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
