// Leaving the app. Goal: going to the background with the analytics queue at its bound (1,000 events
// flushed to the analytics stand-in, the session's pause stored, the seven reminders replaced) under 2 ms of
// main-thread time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "app/GameConfigs.h"
#include "engagement/analytics/AnalyticsManager.h"
#include "engagement/notifications/FirebaseManager.h"
#include "engagement/notifications/PushNotificationManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Container.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "platform/analytics/AnalyticsService.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

fs::path freshStorage() {
    std::string pattern = (fs::temp_directory_path() / "ostrine-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// The managers of the app core in a world of their own, their queue at its bound while the services had not
// answered yet, and the services' answer in.
struct Rig {
    explicit Rig(const fs::path& storage, bool files) : world(clock) {
        if (files)
            world.application().setPersistentDataPath(storage);
        world.prefs().open(storage / "prefs.db");
        world.prefs().setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 1);
        auto& service = platform::analytics::LocalAnalyticsService::of(world);
        service.answer = platform::analytics::LocalAnalyticsService::Answer::None;
        auto& data = app::GameConfigs::localNotificationData();
        const int64_t delays[] = {3600, 2 * 86400, 4 * 86400, 7 * 86400, 13 * 86400, 28 * 86400, 42 * 86400};
        data.assign(7, {});
        for (size_t i = 0; i < data.size(); ++i) {
            data[i].title = "Ostrine";
            data[i].content = "Come back " + std::to_string(i + 1);
            data[i].delay = delays[i];
            data[i].hour = 16;
            data[i].minute = 45;
        }
        auto& core = engine::SceneObject::create("GameCore(Clone)");
        messaging = &core.addComponent<engagement::FirebaseManager>();
        world.container().bind<engagement::FirebaseManager>(*messaging);
        analytics = &core.addComponent<engagement::AnalyticsManager>();
        push = &core.addComponent<engagement::PushNotificationManager>();
        for (int i = 0; i < 3; ++i)
            frame();
        for (size_t i = 0; i < engagement::AnalyticsManager::kQueueBound; ++i)
            analytics->LeaderboardOpen();
        service.AnswerHeldCheck(platform::analytics::DependencyStatus::Available);
    }
    void frame() {
        clock.advance(kFrame);
        world.frame(kFrame);
    }

    engine::ManualClock clock;
    engine::World world;
    engagement::FirebaseManager* messaging = nullptr;
    engagement::AnalyticsManager* analytics = nullptr;
    engagement::PushNotificationManager* push = nullptr;
};

// state.range(0): 1 with the journals written to files in the private storage, 0 in memory only.
void BM_GoToBackgroundWithAFullQueue(benchmark::State& state) {
    engine::Log::setEcho(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto storage = freshStorage();
        auto rig = std::make_unique<Rig>(storage, state.range(0) == 1);
        if (rig->analytics->QueuedEvents().size() != engagement::AnalyticsManager::kQueueBound)
            state.SkipWithError("the queue is not at its bound");
        state.ResumeTiming();
        rig->push->onApplicationFocus(false);
        rig->analytics->onApplicationPause(true);
        state.PauseTiming();
        if (!rig->analytics->QueuedEvents().empty())
            state.SkipWithError("the queue was not flushed");
        rig.reset();
        fs::remove_all(storage);
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 1 ? "journals in files" : "journals in memory");
}
BENCHMARK(BM_GoToBackgroundWithAFullQueue)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
