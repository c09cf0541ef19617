#pragma once

#include <cstdint>

#include "toolkit/DateTime.h"

namespace engine {
class Clock;
}

namespace engagement {

class PushNotificationManager;

// Turns the reminder entries of the per-game configuration into reminder times.
class NotificationDispatcher {
  public:
    enum class NOTIFICATION_MODE { TEST = 0, QA = 1, RELEASE = 2 };
    static NOTIFICATION_MODE testMode();

    // Schedules the seven reminders counted from now, when notifications are enabled. An entry without
    // content is left out. The first kind (a delay of an hour or less) fires exactly that long after now;
    // the others on the day the delay reaches, at their time of day in local time, or on the next day at
    // that time when that moment has already passed.
    static void RemindUserToComeback(PushNotificationManager& manager);
    // originTime + seconds; beyond an hour, that day at hour:minute:second.
    static MyClasses::DateTime GetScheduledTime(MyClasses::DateTime originTime, int64_t seconds, int hour,
                                                int minute, int second);
    // The UTC instant of a time: a UTC one as it is, a local wall time through the zone offset in force at
    // it. A wall time that a change skips (the spring gap) moves on by the gap; one that occurs twice is
    // its first occurrence.
    static int64_t ToUtcMs(MyClasses::DateTime time, const engine::Clock& clock);
};

}  // namespace engagement
