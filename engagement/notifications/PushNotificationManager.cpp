#include "engagement/notifications/PushNotificationManager.h"

#include "app/GameConfigs.h"
#include "engine/core/World.h"

namespace engagement {

bool PushNotificationManager::IsNotificationEnabled() {
    return app::GameConfigs::IsOverAge() &&
           engine::World::current().prefs().getInt(app::GameConfigs::KEY_ENABLE_NOTIFICATION, 1) == 1;
}

void PushNotificationManager::SetIsNotificationEnabled(bool enabled) {
    engine::World::current().prefs().setInt(app::GameConfigs::KEY_ENABLE_NOTIFICATION, enabled ? 1 : 0);
}

void PushNotificationManager::RegisterForNotification() {
    ++registrations_;
}

}  // namespace engagement
