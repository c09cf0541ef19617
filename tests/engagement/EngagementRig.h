/*
 * Builds a small app core in which analytics, messaging and push notifications run together. The
 * constructor prepares storage, preferences, the stored consent and the analytics service's
 * answer; start() then adds the managers, binds them in the container and registers them with the
 * consent collectors. A test can arrange more between those two steps, then drives frames through
 * t and reads what was sent from the services' journals. The manager pointers are null until
 * start() has run, directly or through startAndReopen().
 */
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameConfigs.h"
#include "consent/ConsentCollectors.h"
#include "engagement/analytics/AnalyticsManager.h"
#include "engagement/notifications/FirebaseManager.h"
#include "engagement/notifications/PushNotificationManager.h"
#include "engine/core/Container.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/analytics/Attribution.h"
#include "platform/push/PushService.h"
#include "tests/support/TestWorld.h"

namespace engagement_tests {

// The analytics, messaging and notification managers of the app core on one object, in a world on the
// fake clock, with the platform stand-ins they speak to.
class EngagementRig {
  public:
    static constexpr int64_t kStart = 1767225600000;  // 2026-01-01 00:00 UTC

    explicit EngagementRig(bool consent = true,
                           platform::analytics::LocalAnalyticsService::Answer answer =
                               platform::analytics::LocalAnalyticsService::Answer::Available) {
        engine::Log::setEcho(false);
        t.world().application().setPersistentDataPath(t.storage());
        t.world().prefs().open(t.storage() / "prefs.db");
        // The preferences have to be open before this write. With consent false the key is left
        // unset instead of being written as 0.
        if (consent)
            t.world().prefs().setInt(app::GameConfigs::KEY_CONSENT_ACCEPTED, 1);
        platform::analytics::LocalAnalyticsService::of(t.world()).answer = answer;
    }

    // Puts the managers on the core object; their start runs on the next frame.
    void start() {
        // Meant for one call per rig: a second would create another core object and point the
        // members at its managers.
        auto& core = engine::SceneObject::create("GameCore(Clone)");
        messaging = &core.addComponent<engagement::FirebaseManager>();
        t.world().container().bind<engagement::FirebaseManager>(*messaging);
        analytics = &core.addComponent<engagement::AnalyticsManager>();
        t.world().container().bind<engagement::AnalyticsManager>(*analytics);
        push = &core.addComponent<engagement::PushNotificationManager>();
        t.world().container().bind<engagement::PushNotificationManager>(*push);
        consent::ConsentCollectors::Add(*analytics, *analytics);
        consent::ConsentCollectors::Add(*messaging, *messaging);
        consent::ConsentCollectors::Add(*push, *push);
        t.frames(2);
    }
    // Starts and runs until the start routine has reopened the app (a few frames).
    void startAndReopen() {
        start();
        // Gives up after 120 frames without an error, so a test that depends on the reopening has
        // to check ReachedAppReOpen() itself.
        for (int i = 0; i < 120 && !analytics->ReachedAppReOpen(); ++i)
            t.frame();
    }

    engine::World& world() { return t.world(); }
    std::vector<platform::journal::Call> logged() {
        return platform::analytics::LocalAnalyticsService::of(world()).journal()->calls("LogEvent");
    }
    std::vector<platform::journal::Call> properties() {
        return platform::analytics::LocalAnalyticsService::of(world()).journal()->calls("SetUserProperty");
    }
    std::vector<platform::journal::Call> attribution() {
        return platform::analytics::LocalAttribution::of(world()).journal()->calls("SendEvent");
    }
    std::vector<std::string> attributionNames() {
        std::vector<std::string> names;
        // Each recorded event needs a string under this key, since the JSON value is converted
        // straight to std::string.
        for (const auto& call : attribution())
            names.push_back(call.arguments["name"]);
        return names;
    }
    std::vector<std::string> loggedParameters() {
        std::vector<std::string> names;
        // One entry per event in journal order, repeats included.
        for (const auto& call : logged())
            names.push_back(call.arguments["parameter"]);
        return names;
    }

    testing_support::TestWorld t;
    engagement::FirebaseManager* messaging = nullptr;
    engagement::AnalyticsManager* analytics = nullptr;
    engagement::PushNotificationManager* push = nullptr;
};

}  // namespace engagement_tests
