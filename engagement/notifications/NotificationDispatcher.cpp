/*
 * Works out when each configured reminder is due and hands it to the PushNotificationManager.
 * RemindUserToComeback walks the configuration table; longer delays pass through GetScheduledTime,
 * which sets the time of day, and ToUtcMs, which tells whether that moment is already past.
 * ToUtcMs also serves the manager when it turns a scheduled time into a delay. The mode is kept in
 * the current world's run state.
 */
#include "engagement/notifications/NotificationDispatcher.h"

#include <algorithm>
#include <optional>

#include "app/GameConfigs.h"
#include "engagement/notifications/PushNotificationManager.h"
#include "engine/core/Clock.h"
#include "engine/core/World.h"

namespace engagement {

namespace {

constexpr int64_t kDayMs = 86'400'000;
constexpr int64_t kHourSeconds = 3600;

struct DispatcherState {
    NotificationDispatcher::NOTIFICATION_MODE mode = NotificationDispatcher::NOTIFICATION_MODE::TEST;
};

// Reads the clock face without regard to Kind: for a local time the result is no instant until a
// zone offset is subtracted.
int64_t wallMsOf(MyClasses::DateTime time) {
    return (time.Ticks() - MyClasses::DateTime::UnixEpochTicks) / MyClasses::TimeSpan::TicksPerMillisecond;
}

}  // namespace

NotificationDispatcher::NOTIFICATION_MODE NotificationDispatcher::testMode() {
    return engine::World::current().runState<DispatcherState>().mode;
}

MyClasses::DateTime NotificationDispatcher::GetScheduledTime(MyClasses::DateTime originTime, int64_t seconds,
                                                             int hour, int minute, int second) {
    auto t = originTime.Add(MyClasses::TimeSpan::FromSeconds(seconds));
    // A delay of 86400 s from Monday 21:00 with hour 18 gives Tuesday 18:00, less than the full
    // delay. Kind is carried over because ToUtcMs branches on it.
    if (seconds > kHourSeconds)
        return MyClasses::DateTime(t.Year(), t.Month(), t.Day(), hour, minute, second, 0, t.Kind());
    return t;
}

int64_t NotificationDispatcher::ToUtcMs(MyClasses::DateTime time, const engine::Clock& clock) {
    const int64_t wall = wallMsOf(time);
    if (time.Kind() == MyClasses::DateTimeKind::Utc)
        return wall;
    // Offsets a day either side cover a zone change near the time. If 02:30 occurs twice, at
    // offsets 7200 and 3600, both 00:30 and 01:30 UTC check out and the smaller wins.
    const int64_t before = clock.localOffsetSeconds(wall - kDayMs);
    const int64_t after = clock.localOffsetSeconds(wall + kDayMs);
    std::optional<int64_t> found;
    for (int64_t offset : {before, after}) {
        const int64_t utc = wall - offset * 1000;
        if (clock.localOffsetSeconds(utc) == offset)
            found = found ? std::min(*found, utc) : utc;
    }
    // No instant shows this wall time: it lies in a gap, and the offset before the gap carries it past.
    return found ? *found : wall - before * 1000;
}

void NotificationDispatcher::RemindUserToComeback(PushNotificationManager& manager) {
    auto& world = manager.world();
    world.runState<DispatcherState>().mode = NOTIFICATION_MODE::RELEASE;
    if (!PushNotificationManager::IsNotificationEnabled())
        return;
    const auto& clock = world.clock();
    const auto& entries = app::GameConfigs::localNotificationData();
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        if (entry.content.empty())
            continue;
        const int64_t now = clock.utcNowMs();
        MyClasses::DateTime scheduled;
        if (entry.delay <= kHourSeconds) {
            scheduled = MyClasses::DateTime::FromUnixMilliseconds(now + entry.delay * 1000,
                                                                  MyClasses::DateTimeKind::Utc);
        } else {
            auto origin = MyClasses::DateTime::FromUnixMilliseconds(now, MyClasses::DateTimeKind::Local,
                                                                    clock.localOffsetSeconds(now));
            scheduled = GetScheduledTime(origin, entry.delay, entry.hour, entry.minute, 0);
            // A delay of 7200 s from 10:00 with hour 9 lands on 09:00 today, already past, so it
            // moves to tomorrow.
            if (ToUtcMs(scheduled, clock) <= now)
                scheduled = scheduled.AddDays(1);
        }
        manager.ScheduleNotifications(static_cast<int>(i), entry.title, entry.content, scheduled,
                                      static_cast<NotificationType>(i + 1), "app_icon", "app_icon");
    }
}

}  // namespace engagement
