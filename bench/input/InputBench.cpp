// The input controller's per-frame work with a controller and the touch controls present, and one whole
// engine frame with the controls read and the key arrays rebuilt.
#include <benchmark/benchmark.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "input/runtime/GameInputController.h"
#include "platform/controls/Controls.h"

namespace {

struct Rig {
    // Declared before the world, which is built on it and so must be destroyed first.
    engine::ManualClock clock;
    engine::World world{clock};
    input::GameInputController* controller = nullptr;
    int changes = 0;

    Rig() {
        engine::Log::setEcho(false);
        world.resources().setRoot(OSTRINE_RESOURCES);
        controller =
            &engine::SceneObject::create("GameCore(Clone)").addComponent<input::GameInputController>();
        // The callback holds this rig's address, so a rig has to stay where it was built.
        controller->SetCBInputHasChange([this] { ++changes; });
        auto& controls = controls::Controls::of(world);
        controls.SetTouchButton(controls::ControlType::Action1, {0, 0, 100, 100});
        controls.SetTouchStick({200, 0, 200, 200}, 100);
        auto& in = engine::InputSystem::of(world);
        in.connectController(1, "Script Pad", 17, 6);
        in.setControllerButton(1, 0, true);
        in.setControllerAxis(1, 0, 0.8f);
        // Two untimed frames let the controls set above pass through the frame loop before a
        // benchmark starts.
        step();
        step();
    }
    void step() {
        clock.advance(1.0 / 60.0);
        world.frame(1.0f / 60.0f);
    }
};

void BM_InputControllerUpdate(benchmark::State& state) {
    Rig rig;
    // Calls the update directly, with no clock advance and no input change between iterations, so
    // this is the steady cost without the rest of the frame.
    for (auto _ : state)
        rig.controller->update();
    benchmark::DoNotOptimize(input::GameInputController::PlayerKeys());
}
BENCHMARK(BM_InputControllerUpdate);

void BM_FrameWithAButtonChange(benchmark::State& state) {
    Rig rig;
    auto& in = engine::InputSystem::of(rig.world);
    bool down = false;
    for (auto _ : state) {
        // Flips button 1 before each frame: pressed on the first iteration, released on the
        // second, while button 0 stays held from the setup.
        in.setControllerButton(1, 1, down = !down);
        rig.step();
    }
    // A total since the rig was built, its setup frames included, not a rate per iteration.
    state.counters["changes"] = static_cast<double>(rig.changes);
}
BENCHMARK(BM_FrameWithAButtonChange);

}  // namespace
