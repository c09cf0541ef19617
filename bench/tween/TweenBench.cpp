/*
 * Times one world frame while 1,000 tweens run: 250 objects carry a move, a scale, a fade and a
 * value tween each. The clock and the frame advance by the same step, and a count after the loop
 * confirms that all the tweens were still running.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace {

// Only stores the alpha, so a fade costs the tween's own work and no drawing.
class Graphic : public engine::Component, public engine::Fadeable {
  public:
    float alpha() const override { return alpha_; }
    void setAlpha(float alpha) override { alpha_ = alpha; }

  private:
    float alpha_ = 1;
};

// Goal: stepping 1,000 running tweens costs under 100 microseconds a frame.
void BM_ThousandRunningTweens(benchmark::State& state) {
    engine::ManualClock clock;
    engine::World world(clock);
    // Sized up front, since each value tween writes its own slot through a reference.
    std::vector<float> values(250);
    for (int i = 0; i < 250; ++i) {
        auto& object = engine::SceneObject::create("Widget" + std::to_string(i));
        auto& graphic = object.addComponent<Graphic>();
        // Long enough that none completes while the benchmark runs.
        engine::Tweens::move(object, {100, 50, 0}, 1e7f);
        engine::Tweens::scale(object, 2.0f, 1e7f).setEase(engine::Ease::OutBack);
        engine::Tweens::fade(graphic, 0, 1e7f).setIgnoreTimeScale();
        engine::Tweens::value(0, 1, 1e7f, [&values, i](float v) { values[static_cast<size_t>(i)] = v; })
            .setEase(engine::Ease::InOutCubic)
            .link(object);
    }
    const float frame = 1.0f / 60.0f;
    for (auto _ : state) {
        clock.advance(frame);
        world.frame(frame);
    }
    // 250 x 4 = 1,000; with fewer left, the time would cover less work, so the result is rejected.
    if (engine::Tweens::runningCount(world) != 1000)
        state.SkipWithError("tweens ended early");
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_ThousandRunningTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
