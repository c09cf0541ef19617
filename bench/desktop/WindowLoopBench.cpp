#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "shell/desktop/DesktopWindow.h"
#include "shell/desktop/WindowLoop.h"
#include "tests/shell_desktop/xvfb/XvfbServer.h"

namespace {

using shell::desktop::DesktopWindow;
using shell::desktop::WindowLoop;

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    auto index = static_cast<size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// 600 frames of the window loop on a virtual X server: how long each frame takes to make, and how far
// apart frames begin. Holding 60 frames a second means the 99th percentile of the first stays under
// one period (16.7 ms) and the intervals average one period.
void BM_WindowLoop(benchmark::State& state) {
    engine::Log::setEcho(false);
    std::string error;
    auto xvfb = desktop_testing::XvfbServer::start(error);
    if (!xvfb) {
        state.SkipWithError(("no display could be made: " + error).c_str());
        return;
    }
    setenv("DISPLAY", xvfb->display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError((std::string("no video: ") + SDL_GetError()).c_str());
        return;
    }
    {
        auto window = DesktopWindow::open({}, error);
        if (!window) {
            state.SkipWithError(error.c_str());
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return;
        }
        engine::SystemClock clock;
        engine::World world(clock);
        engine::RgbaImage picture(1136, 640);
        uint8_t shade = 0;
        WindowLoop loop(world, *window, {.picture = [&]() -> const engine::RgbaImage* {
                            picture.clear({shade++, 40, 80, 255});
                            return &picture;
                        }});
        loop.run(30);  // the first frames make the window's texture and settle the server
        loop.recordTimings(true);
        for (auto _ : state)
            loop.run(static_cast<long>(state.range(0)));

        const auto& t = loop.timings();
        double total = 0;
        for (double i : t.intervals)
            total += i;
        double fps = t.intervals.empty() ? 0 : static_cast<double>(t.intervals.size()) / total;
        state.counters["work_p50_ms"] = percentile(t.work, 50) * 1e3;
        state.counters["work_p90_ms"] = percentile(t.work, 90) * 1e3;
        state.counters["work_p99_ms"] = percentile(t.work, 99) * 1e3;
        state.counters["work_max_ms"] = percentile(t.work, 100) * 1e3;
        state.counters["interval_p50_ms"] = percentile(t.intervals, 50) * 1e3;
        state.counters["interval_p99_ms"] = percentile(t.intervals, 99) * 1e3;
        state.counters["fps"] = fps;
        std::printf(
            "frames %zu: frame time p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms; "
            "interval p50 %.2f ms, p99 %.2f ms; %.2f frames a second\n",
            t.work.size(), percentile(t.work, 50) * 1e3, percentile(t.work, 90) * 1e3,
            percentile(t.work, 99) * 1e3, percentile(t.work, 100) * 1e3, percentile(t.intervals, 50) * 1e3,
            percentile(t.intervals, 99) * 1e3, fps);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_WindowLoop)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
