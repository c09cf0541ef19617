/*
 * Brings analytics collection and push messaging up behind a dependency check and consent, and
 * takes them down when consent falls. CheckDepencies starts a routine that waits on a shared
 * atomic, which the service's callback fills. The routine then polls for consent, turns collection
 * on and, unless the user is under age, registers the push handlers. Each topic group keeps its
 * current topic in the prefs, so replacing and dropping topics work from stored state rather than
 * from members. Fallen consent restarts the routine, while entering under age only drops push.
 */
#include "engagement/notifications/FirebaseManager.h"

#include "app/EnumCollection.h"
#include "app/GameConfigs.h"
#include "consent/AgeGatePolicy.h"
#include "consent/UserAge.h"
#include "engagement/notifications/PushNotificationManager.h"
#include "engine/core/Container.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/push/PushService.h"
#include "toolkit/OstrineDebug.h"

namespace engagement {

namespace {

std::string topicName(app::EnumCollection::SubscribedTopic topic) {
    return std::string(app::EnumName(topic));
}

}  // namespace

// Starts at -1 because StartUp waits for any other value; 0 would already read as a failed check.
FirebaseManager::FirebaseManager() : isFBinit_(std::make_shared<std::atomic<int>>(-1)) {}

void FirebaseManager::CheckDepencies() {
    if (dependenciesAsked_)
        return;
    dependenciesAsked_ = true;
    startRoutine("StartUp", StartUp());
    platform::analytics::ServiceOf(world()).CheckAndFixDependenciesAsync(
        [state = isFBinit_](platform::analytics::DependencyStatus status) {
            // Every status but Available is stored as 0, which makes StartUp log an error and end
            // before it touches collection or push.
            state->store(status == platform::analytics::DependencyStatus::Available ? 1 : 0);
        });
}

engine::Routine FirebaseManager::StartUp() {
    // The wait tests a kept value, not an event, so an early answer is not missed and a restarted
    // routine passes straight through once the check has answered.
    co_await engine::waitUntil([state = isFBinit_.get()] { return state->load() != -1; });
    if (IsFBinit() == 0) {
        MyClasses::OstrineDebug::LogError("FIREBASE", "the analytics and messaging services are not usable");
        co_return;
    }
    // There is no time limit here: consent is polled every half second for as long as it is
    // absent.
    while (!app::GameConfigs::CanCollectData())
        co_await engine::waitRealSeconds(0.5);
    SetAnalyticsCollectionEnabled(true);
    // An under-age user leaves here with analytics collection on but no token or message handler
    // registered.
    if (IsUnderAge())
        co_return;
    auto& push = platform::push::ServiceOf(world());
    push.SetTokenRegistrationOnInitEnabled(true);
    push.SetTokenReceivedHandler(engine::bindRef(
        this, [](FirebaseManager& manager, const std::string& token) { manager.OnTokenReceived(token); }));
    // Messages need nothing of the app.
    push.SetMessageReceivedHandler([](const std::string&, const std::string&) {});
}

bool FirebaseManager::IsUnderAge() {
    // A registered account state decides the age question; the consent module's answer is used
    // only when the container has none.
    if (auto* account = world().container().tryResolve<app::IAccountState>())
        return account->IsUnderAge();
    return consent::IsUnderAge();
}

void FirebaseManager::OnTokenReceived(const std::string& token) {
    world().prefs().setString(app::GameConfigs::KEY_FIREBASE_TOKEN, token);
    // The token is stored even while notifications are off, so that SetToken can take it up later.
    token_ = PushNotificationManager::IsNotificationEnabled() ? token : std::string();
}

void FirebaseManager::SetToken() {
    requests_.push_back("SetToken");
    token_ = world().prefs().getString(app::GameConfigs::KEY_FIREBASE_TOKEN, "");
}

void FirebaseManager::ClearToken() {
    requests_.push_back("ClearToken");
    // The store must come before the clear, or an empty token would be saved.
    world().prefs().setString(app::GameConfigs::KEY_FIREBASE_TOKEN, token_);
    token_.clear();
}

engine::Routine FirebaseManager::SubscribeTopicsRoutine() {
    co_await engine::waitRealSeconds(1);
    SubscribeGameAlias();
    SubscribeGameVersion();
    SubscribeUserPayingStatus();
}

engine::Routine FirebaseManager::UnsubscribeAllRoutine() {
    co_await engine::waitRealSeconds(1);
    UnsubscribeStored();
}

void FirebaseManager::SubscribeTopics() {
    requests_.push_back("SubscribeTopics");
    startRoutine(SubscribeTopicsRoutine());
}

void FirebaseManager::UnsubscribeAll() {
    requests_.push_back("UnsubscribeAll");
    startRoutine(UnsubscribeAllRoutine());
}

void FirebaseManager::UnsubscribeStored() {
    auto& push = platform::push::ServiceOf(world());
    auto& prefs = world().prefs();
    for (const char* key : {SUBSCRIBE_AGE, SUBSCRIBE_APP_NAME, SUBSCRIBE_APP_VERSION, SUBSCRIBE_USER_PAYS}) {
        std::string stored = prefs.getString(key, "");
        if (!stored.empty())
            push.Unsubscribe(stored);
        // An empty value marks the group as free, so the next SubscribeGroup subscribes again
        // instead of stopping at the equality test.
        prefs.setString(key, "");
    }
}

// Keeps at most one stored topic per key. When the version goes from 1.2 to 1.3, the stored topic
// ending in 12 is unsubscribed, then the one ending in 13 is subscribed and stored.
void FirebaseManager::SubscribeGroup(const char* key, const std::string& topic) {
    if (!PushNotificationManager::IsNotificationEnabled())
        return;
    auto& prefs = world().prefs();
    std::string stored = prefs.getString(key, "");
    if (stored == topic)
        return;
    auto& push = platform::push::ServiceOf(world());
    if (!stored.empty())
        push.Unsubscribe(stored);
    push.Subscribe(topic);
    prefs.setString(key, topic);
}

std::string FirebaseManager::GameVersionTopic(const std::string& version) {
    std::string digits;
    for (char c : version)
        if (c != '.')
            digits += c;
    return topicName(app::EnumCollection::SubscribedTopic::App_Version) + "_Android_" + digits;
}

void FirebaseManager::SubscribeGameAlias() {
    SubscribeGroup(SUBSCRIBE_APP_NAME, app::GameConfigs::gameAlias());
}

void FirebaseManager::SubscribeGameVersion() {
    SubscribeGroup(SUBSCRIBE_APP_VERSION, GameVersionTopic(world().application().info().version));
}

void FirebaseManager::SubscribeUserPayingStatus() {
    SubscribeGroup(SUBSCRIBE_USER_PAYS, topicName(app::EnumCollection::SubscribedTopic::Payers));
}

// The comparison is strict, so an age equal to STANDARD_AGE gets the older group's topic. Both
// topics share one key, so crossing the limit replaces the former topic.
void FirebaseManager::SubscribeAge(int age) {
    using Topic = app::EnumCollection::SubscribedTopic;
    SubscribeGroup(SUBSCRIBE_AGE,
                   topicName(age < consent::AgeGatePolicy::STANDARD_AGE() ? Topic::Under_13
                                                                          : Topic::Equal_Or_Greater_Than_13));
}

void FirebaseManager::Subscribe(const std::string& topic) {
    requests_.push_back("Subscribe " + topic);
    platform::push::ServiceOf(world()).Subscribe(topic);
}

std::vector<std::string> FirebaseManager::topics() const {
    std::vector<std::string> found;
    for (const char* key : {SUBSCRIBE_AGE, SUBSCRIBE_APP_NAME, SUBSCRIBE_APP_VERSION, SUBSCRIBE_USER_PAYS}) {
        std::string stored = world().prefs().getString(key, "");
        if (!stored.empty())
            found.push_back(stored);
    }
    return found;
}

void FirebaseManager::SetAnalyticsCollectionEnabled(bool enabled) {
    requests_.push_back(std::string("AnalyticsCollection ") + (enabled ? "true" : "false"));
    analyticsCollection_ = enabled;
    platform::analytics::ServiceOf(world()).SetAnalyticsCollectionEnabled(enabled);
}

// Consent and an under-age user drop push at once, without the routine's second.
void FirebaseManager::DropPush() {
    ClearToken();
    // Logged here because UnsubscribeStored records no request itself.
    requests_.push_back("UnsubscribeAll");
    UnsubscribeStored();
}

void FirebaseManager::OnConsentFell() {
    MyClasses::OstrineDebug::Log("FIREBASE", "consent withdrawn: collection off, push dropped");
    SetAnalyticsCollectionEnabled(false);
    DropPush();
    // If the check was never asked for, there is no routine to renew; CheckDepencies will start
    // the first one.
    if (dependenciesAsked_ && isActiveAndEnabled()) {
        // The old run may have finished or still be waiting. Stopping it first leaves a single
        // run, which polls for consent and can set collection and push up again.
        stopRoutine("StartUp");
        startRoutine("StartUp", StartUp());
    }
}

void FirebaseManager::OnUnderAgeEntered() {
    DropPush();
}

}  // namespace engagement
