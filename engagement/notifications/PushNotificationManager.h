#pragma once

#include <string>

#include "consent/ConsentCollectors.h"
#include "engine/core/Behaviour.h"
#include "toolkit/DateTime.h"

namespace engagement {

enum class NotificationType {
    TYPE_1 = 0,
    TYPE_2,
    TYPE_3,
    TYPE_4,
    TYPE_5,
    TYPE_6,
    TYPE_7,
    TYPE_8,
    TYPE_9,
    TYPE_10,
    TYPE_11,
    TYPE_12,
    TYPE_13,
    TYPE_14,
    TYPE_15
};

// The push and local notification manager of the app core. Notifications are on while consent is given,
// the user is not under age and the user's setting ("KEY_ENABLE_NOTIFICATION", default 1) is on. Each
// time the app loses the focus or quits, the come-back reminders are replaced by a fresh set counted from
// that moment (none while notifications are off). It hears from the consent layer: an age that makes the
// user under age switches the setting off; accepted legal texts register for notifications.
class PushNotificationManager : public engine::Behaviour, public consent::IConsentCollector {
  public:
    static constexpr int kReminderId = 10;

    static bool IsNotificationEnabled();
    // Stores 1 or 0 and nothing else.
    static void SetIsNotificationEnabled(bool enabled);

    // Cancels every pending reminder, then schedules the set anew when notifications are enabled.
    // launchPoint names the occasion ("LOSE FOCUS", "QUIT").
    void DeployLocalNotifications(const std::string& launchPoint);
    // One reminder at scheduledTime (local); only the title, message and time are used.
    void ScheduleNotifications(int id, const std::string& title, const std::string& message,
                               MyClasses::DateTime scheduledTime, NotificationType notiType,
                               const std::string& largeIcon, const std::string& smallIcon, bool sound = true,
                               bool vibrate = true, bool lights = true, int colorRGB = 0);
    void CancelAllNotifications();
    void ClearAllNotification() {}

    // Asks the platform for notifications: nothing to ask on this machine; counted.
    void RegisterForNotification();
    int registrations() const { return registrations_; }

    // consent::IConsentCollector
    void OnConsentFell() override {}
    void OnUnderAgeEntered() override { SetIsNotificationEnabled(false); }
    void OnNotificationsAllowed() override { RegisterForNotification(); }

    void onApplicationFocus(bool focused) override;
    void onApplicationQuit() override;

  private:
    int registrations_ = 0;
};

}  // namespace engagement
