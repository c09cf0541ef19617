#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenRenderer.h"
#include "engine/ui/Text.h"
#include "shell/RunStats.h"
#include "shell/desktop/DesktopWindow.h"
#include "shell/desktop/WindowLoop.h"
#include "tests/shell_desktop/xvfb/XvfbServer.h"

namespace {

using shell::desktop::DesktopWindow;
using shell::desktop::WindowLoop;

double percentile(const std::vector<double>& values, double p) {
    return shell::RunStats::percentile(values, p).value_or(0);
}

// A busy menu screen: a background, 120 tiles and 24 labels on one canvas.
void buildScreen() {
    auto& canvas = engine::SceneObject::create("Canvas");
    canvas.addComponent<engine::Canvas>();
    auto place = [&](const std::string& name, engine::Rect r) -> engine::SceneObject& {
        auto& o = engine::SceneObject::create(name, &canvas);
        auto& rt = engine::RectTransform::of(o);
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.sizeDelta = {r.width, r.height};
        rt.setAnchoredPosition({r.x, r.y});
        return o;
    };
    place("Background", {0, 0, 1136, 640}).addComponent<engine::Image>().color = {0.1f, 0.2f, 0.4f, 1};
    for (int i = 0; i < 120; ++i) {
        auto& tile = place("Tile", {8.0f + static_cast<float>(i % 12) * 93,
                                    8.0f + static_cast<float>(i / 12) * 52, 88, 46})
                         .addComponent<engine::Image>();
        tile.color = {static_cast<float>(i % 5) / 5, 0.5f, 0.8f, 0.9f};
    }
    for (int i = 0; i < 24; ++i) {
        auto& label = place("Label", {20.0f + static_cast<float>(i % 4) * 280,
                                      540.0f + static_cast<float>(i / 4) * 16, 260, 16})
                          .addComponent<engine::Text>();
        label.setText("Menu entry " + std::to_string(i));
        label.fontSize = 14;
    }
}

// A virtual X server with a window on it, for one benchmark.
struct WindowRig {
    std::optional<desktop_testing::XvfbServer> xvfb;
    std::unique_ptr<DesktopWindow> window;

    bool open(benchmark::State& state) {
        engine::Log::setEcho(false);
        std::string error;
        auto server = desktop_testing::XvfbServer::start(error);
        if (!server) {
            state.SkipWithError(("no display could be made: " + error).c_str());
            return false;
        }
        xvfb.emplace(std::move(*server));
        setenv("DISPLAY", xvfb->display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError((std::string("no video: ") + SDL_GetError()).c_str());
            return false;
        }
        window = DesktopWindow::open({}, error);
        if (!window) {
            state.SkipWithError(error.c_str());
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        return true;
    }
    ~WindowRig() {
        if (window) {
            window.reset();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
};

// The busy screen in a world on the real clock, shown by the window loop, its first frames run.
struct ScreenLoop {
    engine::SystemClock clock;
    engine::World world{clock};
    WindowLoop loop;

    explicit ScreenLoop(DesktopWindow& window)
        : loop(world, window, {.picture = [this] { return &frame(); }}) {
        buildScreen();
        engine::ScreenRenderer::of(world).renderEveryFrame(true);
        loop.run(30);  // the first frames make the window's texture and settle the server
    }
    const engine::RgbaImage& frame() { return engine::ScreenRenderer::of(world).frame(); }
};

// 600 frames of the window loop on a virtual X server, each composing the screen above and showing it:
// how long each frame takes to make (events, world frame with its rendering, presenting), and how far
// apart frames begin. Holding 60 frames a second means the 99th percentile of the first stays under
// one period (16.7 ms) and the intervals average one period.
void BM_WindowLoop(benchmark::State& state) {
    WindowRig rig;
    if (!rig.open(state))
        return;
    ScreenLoop screen(*rig.window);
    WindowLoop& loop = screen.loop;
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
BENCHMARK(BM_WindowLoop)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);

// Keys pressed at times of their own (a thread posts a press or a release every 7 to 40 ms) while the
// window loop runs 450 frames (about 300 presses): how long each waited from its event to the frame that
// handed it over. The window takes its events once a frame, so a press waits for the next frame: half a
// period on average, up to a whole one.
void BM_InputWait(benchmark::State& state) {
    WindowRig rig;
    if (!rig.open(state))
        return;
    ScreenLoop screen(*rig.window);
    WindowLoop& loop = screen.loop;
    loop.recordInputWaits(true);
    std::atomic<bool> done{false};
    std::thread presser([&done] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> gap(7000, 40000);
        for (bool down = true; !done.load(); down = !down) {
            std::this_thread::sleep_for(std::chrono::microseconds(gap(random)));
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.sym = SDLK_z;
            SDL_PushEvent(&e);
        }
    });
    for (auto _ : state)
        loop.run(static_cast<long>(state.range(0)));
    done = true;
    presser.join();

    const auto& waits = loop.timings().inputWaits;
    state.counters["wait_p50_ms"] = percentile(waits, 50) * 1e3;
    state.counters["wait_p99_ms"] = percentile(waits, 99) * 1e3;
    state.counters["wait_max_ms"] = percentile(waits, 100) * 1e3;
    std::printf("presses %zu: wait for the frame p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", waits.size(),
                percentile(waits, 50) * 1e3, percentile(waits, 99) * 1e3, percentile(waits, 100) * 1e3);
}
BENCHMARK(BM_InputWait)->Arg(450)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
