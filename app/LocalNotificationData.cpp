/*
 * Supplies the default scheduled time of a reminder, with a fixed local time as the fallback when
 * no world is running.
 */
#include "app/LocalNotificationData.h"

#include "engine/core/World.h"

namespace app {

MyClasses::DateTime LocalNotificationData::CurrentLocalTime() {
    if (!engine::World::hasCurrent())
        return MyClasses::DateTime::FromTicks(MyClasses::DateTime::UnixEpochTicks,
                                              MyClasses::DateTimeKind::Local);
    return MyClasses::DateTime::Now();
}

}  // namespace app
