/*
 * Replaces the pending reminders whenever the app loses focus or quits. DeployLocalNotifications
 * cancels first, then lets NotificationDispatcher compute the times, which come back through
 * ScheduleNotifications and go to the platform plug-in as delays in seconds.
 */
#include "engagement/notifications/PushNotificationManager.h"

#include <random>

#include "app/GameConfigs.h"
#include "engagement/notifications/NotificationDispatcher.h"
#include "engine/core/World.h"
#include "platform/notifications/LocalNotifications.h"
#include "toolkit/OstrineDebug.h"

namespace engagement {

bool PushNotificationManager::IsNotificationEnabled() {
    // A user who fails the age check is off whatever the stored setting says; a setting that was
    // never stored counts as on.
    return app::GameConfigs::IsOverAge() &&
           engine::World::current().prefs().getInt(app::GameConfigs::KEY_ENABLE_NOTIFICATION, 1) == 1;
}

void PushNotificationManager::SetIsNotificationEnabled(bool enabled) {
    engine::World::current().prefs().setInt(app::GameConfigs::KEY_ENABLE_NOTIFICATION, enabled ? 1 : 0);
}

void PushNotificationManager::RegisterForNotification() {
    ++registrations_;
}

void PushNotificationManager::CancelAllNotifications() {
    auto& plugin = platform::notifications::PluginOf(world());
    plugin.Cancel(kReminderId);
    plugin.CancelAll();
}

void PushNotificationManager::DeployLocalNotifications(const std::string& launchPoint) {
    MyClasses::OstrineDebug::Log("NOTIFICATION", "reminders replaced on " + launchPoint);
    // Cancelling comes before the check, so reminders left from an earlier deploy also go when
    // notifications are off. New ones get random ids and could not be relied on to overwrite the
    // old.
    CancelAllNotifications();
    if (IsNotificationEnabled())
        NotificationDispatcher::RemindUserToComeback(*this);
}

void PushNotificationManager::ScheduleNotifications(
    int /*id*/, const std::string& title, const std::string& message, MyClasses::DateTime scheduledTime,
    NotificationType /*notiType*/, const std::string& /*largeIcon*/, const std::string& /*smallIcon*/,
    bool /*sound*/, bool /*vibrate*/, bool /*lights*/, int /*colorRGB*/) {
    static thread_local std::mt19937 random{std::random_device{}()};
    platform::notifications::CustomNotification notification;
    notification.id = std::uniform_int_distribution<int>(0, 2147483646)(random);
    const auto& clock = world().clock();
    const int64_t utcNow = clock.utcNowMs();
    // The clock is read again here and the division drops fractions, so a reminder due in 1800 s,
    // handled 5 ms later, gets 1799.
    notification.delaySeconds = (NotificationDispatcher::ToUtcMs(scheduledTime, clock) - utcNow) / 1000;
    notification.title = title;
    notification.message = message;
    // Sound, vibration and lights are fixed here; the matching arguments are ignored.
    notification.sound = notification.vibrate = notification.lights = true;
    notification.smallIcon = platform::notifications::LocalNotifications::kMessageIcon;
    notification.smallIconColor = {0.0f, 0.5f, 0.0f, 1.0f};
    notification.largeIcon = "app_icon";
    platform::notifications::PluginOf(world()).SendNotification(notification);
}

void PushNotificationManager::onApplicationFocus(bool focused) {
    if (!focused)
        DeployLocalNotifications("LOSE FOCUS");
}

void PushNotificationManager::onApplicationQuit() {
    DeployLocalNotifications("QUIT");
}

}  // namespace engagement
