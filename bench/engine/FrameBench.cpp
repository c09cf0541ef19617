/*
 * Times one world frame with 1 to 10,000 idle behaviours alive and fits the results to a straight
 * line, giving the engine's cost per behaviour.
 */
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

// An empty update and one routine that wakes every frame: the engine's own cost per behaviour.
struct Idle : engine::Behaviour {
    int ticks = 0;
    void update() override {}
    engine::Routine tick() {
        for (;;) {
            ++ticks;
            // Hands control back until the next frame; without it the endless loop would never let
            // the frame finish.
            co_await engine::nextFrame();
        }
    }
    void start() override { startRoutine(tick()); }
};

void BM_Frame(benchmark::State& state) {
    engine::Log::setEcho(false);
    engine::ManualClock clock;
    engine::World world(clock);
    for (int i = 0; i < state.range(0); ++i)
        engine::SceneObject::create("o").addComponent<Idle>();
    // One frame passes untimed, keeping the new objects' first-frame work out of the figures.
    world.frame(1.0f / 60);
    for (auto _ : state) {
        clock.advance(1.0 / 60);
        world.frame(1.0f / 60);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Frame)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
