#pragma once

#include "consent/ConsentCollectors.h"
#include "engine/core/Behaviour.h"

namespace engagement {

// The push and local notification manager of the app core. Notifications are on while consent is given,
// the user is not under age and the user's setting ("KEY_ENABLE_NOTIFICATION", default 1) is on. It hears
// from the consent layer: an age that makes the user under age switches the setting off; accepted legal
// texts register for notifications.
class PushNotificationManager : public engine::Behaviour, public consent::IConsentCollector {
  public:
    static bool IsNotificationEnabled();
    // Stores 1 or 0 and nothing else.
    static void SetIsNotificationEnabled(bool enabled);
    // Asks the platform for notifications: nothing to ask on this machine; counted.
    void RegisterForNotification();
    int registrations() const { return registrations_; }

    // consent::IConsentCollector
    void OnConsentFell() override {}
    void OnUnderAgeEntered() override { SetIsNotificationEnabled(false); }
    void OnNotificationsAllowed() override { RegisterForNotification(); }

  private:
    int registrations_ = 0;
};

}  // namespace engagement
