// The on-screen pad: laying it out (at every resume), its touch handling in a frame with two fingers down
// over its eleven controls, and its share of composing a 1136 x 640 frame over the game's picture (the
// frame with the pad shown against the same frame with it hidden). Goals: under 0.2 ms, under 10 us and
// under 0.5 ms.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenRenderer.h"
#include "input/pad/ControlLayoutManager.h"
#include "input/runtime/GameInputController.h"
#include "platform/controls/Controls.h"
#include "tests/support/TestWorld.h"
#include "toolkit/MyImageController.h"
#include "toolkit/MyImageLoader.h"

namespace {

using CLM = input::ControlLayoutManager;

struct PadRig {
    testing_support::TestWorld t;
    CLM* layout = nullptr;

    PadRig() {
        engine::Log::setEcho(false);
        t.world().application().info().screenWidth = 1136;
        t.world().application().info().screenHeight = 640;
        auto& core = engine::SceneObject::create("GameCore(Clone)");
        core.addComponent<input::GameInputController>();
        core.addComponent<MyClasses::MyImageLoader>().m_IsSplash = true;
        core.addComponent<MyClasses::MyImageController>();

        auto& canvas = engine::SceneObject::create("Game");
        canvas.addComponent<engine::Canvas>();
        auto& scaler = canvas.addComponent<engine::CanvasScaler>();
        scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
        scaler.referenceResolution = {1136, 640};
        scaler.matchWidthOrHeight = 1;
        // The game's picture, as the play scene shows it.
        auto texture = std::make_shared<engine::Texture2D>(320, 240, engine::TextureFormat::RGB24);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                texture->setPixel(x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255});
        auto& picture = engine::SceneObject::create("Picture", &canvas);
        engine::RectTransform::of(picture).sizeDelta = {856, 642};
        picture.addComponent<engine::RawImage>().texture = texture;
        layout = &canvas.addComponent<CLM>();
        t.frames(2);
    }
    engine::SceneObject& pad() { return *layout->object().findChild("Pad"); }
};

void BM_ApplyControllerLayout(benchmark::State& state) {
    PadRig rig;
    for (auto _ : state)
        rig.layout->ApplyControllerLayout();
}
BENCHMARK(BM_ApplyControllerLayout)->Unit(benchmark::kMicrosecond);

void BM_PadTouchHandling(benchmark::State& state) {
    PadRig rig;
    auto& in = engine::InputSystem::of(rig.t.world());
    auto dpad = rig.layout->Look(CLM::DPAD).centre(1136, 640);
    auto a = rig.layout->Look(CLM::BTN_A).centre(1136, 640);
    in.beginTouch(1, {dpad.x + 20, dpad.y + 25});
    in.beginTouch(2, a);
    rig.t.frames(2);
    auto& controls = controls::Controls::of(rig.t.world());
    for (auto _ : state) {
        controls.update();
        rig.layout->update();
    }
    state.counters["touchButtons"] = static_cast<double>(controls.TouchButtons().size());
}
BENCHMARK(BM_PadTouchHandling)->Unit(benchmark::kMicrosecond);

// Over the game's picture with the pad shown (argument 1) and hidden (0): the pad's share is the
// difference. On a bare screen with the pad (2) and without (3): the pad's own drawing.
void BM_ComposeFrame(benchmark::State& state) {
    PadRig rig;
    rig.pad().setActive(state.range(0) == 1 || state.range(0) == 2);
    rig.layout->object().findChild("Picture")->setActive(state.range(0) < 2);
    auto& renderer = engine::ScreenRenderer::of(rig.t.world());
    renderer.render();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.render().data());
}
BENCHMARK(BM_ComposeFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The pad's share of one frame over the game's picture, timed as the difference of two renders made
// back to back (pad shown, then hidden), so that the machine's load drifts out of it.
void BM_PadShareOfFrame(benchmark::State& state) {
    PadRig rig;
    auto& renderer = engine::ScreenRenderer::of(rig.t.world());
    engine::SceneObject& pad = rig.pad();
    renderer.render();
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        pad.setActive(true);
        auto start = Clock::now();
        benchmark::DoNotOptimize(renderer.render().data());
        auto shown = Clock::now();
        pad.setActive(false);
        auto between = Clock::now();
        benchmark::DoNotOptimize(renderer.render().data());
        auto hidden = Clock::now();
        double share = std::chrono::duration<double>((shown - start) - (hidden - between)).count();
        state.SetIterationTime(share > 0 ? share : 0);
    }
}
BENCHMARK(BM_PadShareOfFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
