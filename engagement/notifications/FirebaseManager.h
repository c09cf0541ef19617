#pragma once

#include <string>
#include <vector>

#include "app/AppServices.h"
#include "consent/ConsentCollectors.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace engagement {

// The push-messaging and analytics readiness manager; it makes itself known to the game manager when it
// wakes. The messaging and analytics services are platforms of their own; until they are built, what it
// is asked is recorded. It hears from the consent layer: consent that falls switches analytics
// collection off and drops push (token cleared, every topic unsubscribed); an age that makes the user
// under age drops push the same way.
class FirebaseManager : public engine::Behaviour,
                        public consent::IConsentCollector,
                        public app::IPushMessaging {
  public:
    // The push token in use ("" when none).
    const std::string& token() const override { return token_; }
    // Takes the stored "KEY_FIREBASE_TOKEN" as the token.
    void SetToken();
    // Stores the token under "KEY_FIREBASE_TOKEN", then drops it.
    void ClearToken();
    // Unsubscribes every stored topic and empties the list.
    void UnsubscribeAll();
    void Subscribe(const std::string& topic) override;
    const std::vector<std::string>& topics() const { return topics_; }

    // The analytics collection switch.
    void SetAnalyticsCollectionEnabled(bool enabled);
    bool IsAnalyticsCollectionEnabled() const { return analyticsCollection_; }

    // What it was asked, in order ("ClearToken", "UnsubscribeAll", "AnalyticsCollection false", ...).
    const std::vector<std::string>& requests() const { return requests_; }

    // consent::IConsentCollector
    void OnConsentFell() override;
    void OnUnderAgeEntered() override;

    // Switches analytics collection on once consent is given (again after each fall).
    void start() override;

  private:
    engine::Routine CollectOnceConsented();
    void DropPush();

    std::string token_;
    std::vector<std::string> topics_;
    std::vector<std::string> requests_;
    bool analyticsCollection_ = false;
};

}  // namespace engagement
