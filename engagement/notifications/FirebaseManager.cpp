#include "engagement/notifications/FirebaseManager.h"

#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "toolkit/OstrineDebug.h"

namespace engagement {

void FirebaseManager::start() {
    startRoutine("CollectOnceConsented", CollectOnceConsented());
}

engine::Routine FirebaseManager::CollectOnceConsented() {
    co_await engine::waitUntil([] { return app::GameConfigs::CanCollectData(); });
    SetAnalyticsCollectionEnabled(true);
}

void FirebaseManager::SetToken() {
    requests_.push_back("SetToken");
    token_ = world().prefs().getString(app::GameConfigs::KEY_FIREBASE_TOKEN, "");
}

void FirebaseManager::ClearToken() {
    requests_.push_back("ClearToken");
    world().prefs().setString(app::GameConfigs::KEY_FIREBASE_TOKEN, token_);
    token_.clear();
}

void FirebaseManager::UnsubscribeAll() {
    requests_.push_back("UnsubscribeAll");
    topics_.clear();
}

void FirebaseManager::Subscribe(const std::string& topic) {
    requests_.push_back("Subscribe " + topic);
    topics_.push_back(topic);
}

void FirebaseManager::SetAnalyticsCollectionEnabled(bool enabled) {
    requests_.push_back(std::string("AnalyticsCollection ") + (enabled ? "true" : "false"));
    analyticsCollection_ = enabled;
}

void FirebaseManager::DropPush() {
    ClearToken();
    UnsubscribeAll();
}

void FirebaseManager::OnConsentFell() {
    MyClasses::OstrineDebug::Log("FIREBASE", "consent withdrawn: collection off, push dropped");
    SetAnalyticsCollectionEnabled(false);
    DropPush();
    if (isActiveAndEnabled()) {
        stopRoutine("CollectOnceConsented");
        startRoutine("CollectOnceConsented", CollectOnceConsented());
    }
}

void FirebaseManager::OnUnderAgeEntered() {
    DropPush();
}

}  // namespace engagement
