// One engine frame of the play scene with an ad on the screen, the render included: under the pause menu
// with the banner, and under the full-screen test ad. Goal: under 4 ms each at 1136 x 640.
#include <benchmark/benchmark.h>

#include "bench/play/GameSceneRig.h"
#include "engine/core/World.h"
#include "engine/ui/ScreenRenderer.h"
#include "platform/adnetwork/AdNetwork.h"
#include "play/PlayGameScene.h"

namespace {

using platform::adnetwork::AdNetwork;

// The game scene after three seconds of play, every frame rendered.
void intoPlay(play_bench::GameSceneRig& rig) {
    engine::ScreenRenderer::of(rig.world()).renderEveryFrame(true);
    rig.intoTheGame();
    for (int i = 0; i < 180; ++i)
        rig.step();
}

void BM_PauseMenuWithBanner(benchmark::State& state) {
    play_bench::GameSceneRig rig("ostrine-ads-bench");
    intoPlay(rig);
    auto& network = AdNetwork::of(rig.world());
    network.SetScript("Banner", {.readyAfter = 0});
    auto* scene = rig.world().findObjectOfType<play::PlayGameScene>();
    if (!scene) {
        state.SkipWithError("no play scene");
        return;
    }
    scene->OnSettingButtonClicked();
    for (int i = 0; i < 60; ++i)
        rig.step();
    if (!network.BannerState().visible) {
        state.SkipWithError("the banner is not on the screen");
        return;
    }
    for (auto _ : state)
        rig.step();
}
BENCHMARK(BM_PauseMenuWithBanner)->Unit(benchmark::kMillisecond);

void BM_FullScreenTestAd(benchmark::State& state) {
    play_bench::GameSceneRig rig("ostrine-ads-bench");
    intoPlay(rig);
    auto& network = AdNetwork::of(rig.world());
    network.SetScript("video", {.readyAfter = 0});
    auto content = network.Content().GetPlacementContent("video");
    if (!content) {
        state.SkipWithError("the network did not start");
        return;
    }
    content->Show({});
    for (int i = 0; i < 30; ++i)
        rig.step();
    if (!network.FullScreenShowing()) {
        state.SkipWithError("the test ad is not on the screen");
        return;
    }
    // The count runs out during a long run: the ad stays up until its "X", and so does the frame's work.
    for (auto _ : state)
        rig.step();
}
BENCHMARK(BM_FullScreenTestAd)->Unit(benchmark::kMillisecond);

}  // namespace
