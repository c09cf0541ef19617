#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "consent/ConsentCollectors.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace engagement {

// The push-messaging and analytics readiness manager; it makes itself known to the game manager when it
// wakes. It asks whether the services are usable, switches analytics collection on once consent is given,
// registers for push messages (not for an under-age user), keeps the push token and subscribes the device
// to the topics of its game alias, app version and user status while notifications are enabled. It hears
// from the consent layer: consent that falls switches analytics collection off and drops push (token
// cleared, every topic unsubscribed); an age that makes the user under age drops push the same way.
class FirebaseManager : public engine::Behaviour,
                        public consent::IConsentCollector,
                        public app::IPushMessaging {
  public:
    static constexpr const char* SUBSCRIBE_AGE = "subscribe_age";
    static constexpr const char* SUBSCRIBE_USER_PAYS = "subscribe_user_pays";
    static constexpr const char* SUBSCRIBE_APP_VERSION = "subscribe_app_version";
    static constexpr const char* SUBSCRIBE_APP_NAME = "subscribe_app_name";

    FirebaseManager();

    // -1 before the dependency check has answered, 0 when the services are not usable, 1 when they are.
    int IsFBinit() const { return isFBinit_->load(); }
    // Starts the start-up routine and asks the services for their dependency check (once).
    void CheckDepencies();

    // The push token in use ("" when none, and while notifications are off).
    const std::string& token() const override { return token_; }
    const std::string& Token() const { return token_; }
    // Takes the stored "KEY_FIREBASE_TOKEN" as the token.
    void SetToken();
    // Stores the token under "KEY_FIREBASE_TOKEN", then drops it.
    void ClearToken();

    // Start routines on this object: one second later, subscribe the game alias, app version and user
    // status groups, or unsubscribe every stored topic and forget them.
    void SubscribeTopics();
    void UnsubscribeAll();

    // One group each: nothing while notifications are off; a changed topic replaces the stored one.
    void SubscribeGameAlias();
    void SubscribeGameVersion();
    void SubscribeUserPayingStatus();
    void SubscribeAge(int age);
    // The topic of the app version: "App_Version_Android_" and the version without its dots.
    static std::string GameVersionTopic(const std::string& version);

    // app::IPushMessaging: subscribes one topic at the service.
    void Subscribe(const std::string& topic) override;
    // The topics the device is subscribed to, as stored, non-empty ones in the order age, alias, version,
    // user status.
    std::vector<std::string> topics() const;

    // The analytics collection switch.
    void SetAnalyticsCollectionEnabled(bool enabled);
    bool IsAnalyticsCollectionEnabled() const { return analyticsCollection_; }

    // What it was asked, in order ("ClearToken", "UnsubscribeAll", "AnalyticsCollection false", ...).
    const std::vector<std::string>& requests() const { return requests_; }

    // consent::IConsentCollector
    void OnConsentFell() override;
    void OnUnderAgeEntered() override;

  private:
    engine::Routine StartUp();
    engine::Routine SubscribeTopicsRoutine();
    engine::Routine UnsubscribeAllRoutine();
    bool IsUnderAge();
    void SubscribeGroup(const char* key, const std::string& topic);
    void UnsubscribeStored();
    void OnTokenReceived(const std::string& token);
    void DropPush();

    // Shared with the service's answer, which may come on a worker thread after this object is gone.
    std::shared_ptr<std::atomic<int>> isFBinit_;
    bool dependenciesAsked_ = false;
    std::string token_;
    std::vector<std::string> requests_;
    bool analyticsCollection_ = false;
};

}  // namespace engagement
