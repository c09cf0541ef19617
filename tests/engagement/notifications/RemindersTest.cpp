/*
 * Checks when reminders fall due after the app is left. The fixture fills the seven reminder
 * entries, starts the rig and then moves a manual clock, and losing focus is what schedules the
 * set. Expected times are written as local wall times and compared with the pending UTC times
 * turned back into local ones, so zone changes can be tested. A last test covers the conversion to
 * UTC by itself.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engagement/notifications/NotificationDispatcher.h"
#include "platform/notifications/LocalNotifications.h"
#include "tests/engagement/EngagementRig.h"

using engagement_tests::EngagementRig;

namespace {

constexpr int64_t kHour = 3'600'000;
constexpr int64_t kDay = 24 * kHour;
constexpr int64_t kOffset = 3600;  // the device's zone: UTC+1

// Day D starts at kStart local time; hh:mm on D + days, as the local wall time in milliseconds.
int64_t wall(int days, int hour, int minute) {
    // For example wall(0, 10, 20) is kStart + 37,200,000 ms. Days are a fixed 24 hours here, as
    // this counts wall time and knows nothing of the offset.
    return EngagementRig::kStart + days * kDay + hour * kHour + minute * 60'000;
}

// One entry in short form: a count of hours or days, then the local time of day it should be moved
// to. In the hour entry of the default set, 0:00 leaves the delay exact.
struct Reminder {
    int64_t count;
    bool hours;
    int hour, minute;
};

class Reminders : public testing::Test {
  protected:
    Reminders() {
        // The zone and the entries are in place before the rig starts, so start-up does not run
        // with other values.
        r.t.clock().setLocalOffsetSeconds(kOffset);
        setEntries({{1, true, 0, 0},
                    {2, false, 16, 45},
                    {4, false, 16, 42},
                    {7, false, 16, 37},
                    {13, false, 16, 53},
                    {28, false, 16, 51},
                    {42, false, 16, 46}});
        r.start();
    }
    void setEntries(const std::vector<Reminder>& entries) {
        auto& data = app::GameConfigs::localNotificationData();
        // All seven slots are reset first, so a shorter list leaves the rest without content, and
        // those are not scheduled. The list may hold at most seven entries, since the loop writes
        // by index.
        data.assign(7, {});
        for (size_t i = 0; i < entries.size(); ++i) {
            data[i].title = "Ostrine";
            data[i].content = "Come back " + std::to_string(i + 1);
            // The delay is in seconds: 1 hour gives 3600 and 2 days give 172,800.
            data[i].delay = entries[i].count * (entries[i].hours ? 3600 : 86400);
            data[i].hour = entries[i].hour;
            data[i].minute = entries[i].minute;
        }
    }
    // Leaves the app at the local wall time.
    void leaveAt(int64_t localWall) {
        // The offset must be looked up at a UTC time, which is not known yet, so the base offset
        // gives a first estimate. With UTC+1 in force, 10:20 local becomes 09:20 UTC.
        r.t.clock().setUtcMs(localWall - r.t.clock().localOffsetSeconds(localWall - kOffset * 1000) * 1000);
        r.world().applicationFocus(false);
    }
    // The pending reminders' local wall times (through the offset in force at each).
    std::vector<int64_t> pendingLocal() {
        // Uses the offset at each due time and not the present one: a reminder due at 14:42 UTC
        // after a change to UTC+2 reads 16:42. The order is that of the pending list, and the
        // comparisons depend on it.
        std::vector<int64_t> times;
        for (const auto& p : platform::notifications::LocalNotifications::of(r.world()).pending())
            times.push_back(p.dueUtcMs + r.t.clock().localOffsetSeconds(p.dueUtcMs) * 1000);
        return times;
    }
    EngagementRig r;
};

TEST_F(Reminders, LeavingAt1020SchedulesTheSevenAtTheirTimes) {
    leaveAt(wall(0, 10, 20));
    // The hour entry counts from the moment of leaving, 10:20 to 11:20, while the day entries take
    // their own time of day on the day reached.
    EXPECT_EQ(pendingLocal(),
              (std::vector<int64_t>{wall(0, 11, 20), wall(2, 16, 45), wall(4, 16, 42), wall(7, 16, 37),
                                    wall(13, 16, 53), wall(28, 16, 51), wall(42, 16, 46)}));
    auto sent =
        platform::notifications::LocalNotifications::of(r.world()).journal()->calls("SendNotification");
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[0].arguments["delaySeconds"], 3600) << "the hour entry is exactly an hour";
    EXPECT_EQ(sent[0].arguments["message"], "Come back 1");
    EXPECT_EQ(sent[0].arguments["largeIcon"], "app_icon");
    r.t.frame();
    EXPECT_TRUE(std::filesystem::exists(r.t.storage() / "platform" / "notifications.json"));
}

// The blocks share one rig, so the clock, the entries and the zone change carry over from block to
// block. Each sets what it needs before it leaves the app again.
TEST_F(Reminders, TheRulesOfTheirTimes) {
    {
        SCOPED_TRACE("a zone change at D+3: later reminders keep their local times");
        r.t.clock().setLocalOffsetChange(wall(3, 2, 0) - kOffset * 1000, 7200);
        leaveAt(wall(0, 10, 20));
        auto local = pendingLocal();
        ASSERT_EQ(local.size(), 7u);
        EXPECT_EQ(local[0], wall(0, 11, 20));
        EXPECT_EQ(local[1], wall(2, 16, 45));
        EXPECT_EQ(local[2], wall(4, 16, 42));
        EXPECT_EQ(local[6], wall(42, 16, 46));
        auto pending = platform::notifications::LocalNotifications::of(r.world()).pending();
        // The due time is 14:42 UTC; with the offset in force at leaving it would have been 15:42
        // and shown as 17:42 local.
        EXPECT_EQ(pending[2].dueUtcMs, wall(4, 16, 42) - 7200'000);
    }
    {
        SCOPED_TRACE("a time in the spring gap moves on by the gap");
        // At 02:00 on D+2 the local time jumps to 03:00, so 02:30 does not exist. Taken with the
        // old offset it is 01:30 UTC, which reads 03:30 after the change.
        r.t.clock().setLocalOffsetChange(wall(2, 2, 0) - kOffset * 1000, 7200);
        setEntries({{2, false, 2, 30}});
        leaveAt(wall(0, 10, 20));
        EXPECT_EQ(pendingLocal(), std::vector<int64_t>{wall(2, 3, 30)});
    }
    // Moves the change out of reach, so the blocks below run at UTC+1 throughout.
    r.t.clock().setLocalOffsetChange(INT64_MAX, kOffset);
    {
        SCOPED_TRACE("two hours at 08:00 is already past: the next day at 08:00");
        // Two hours after 10:20 is 12:20 on the same day; moved to 08:00 it lies before the time
        // of leaving, so a day is added.
        setEntries({{2, true, 8, 0}});
        leaveAt(wall(0, 10, 20));
        EXPECT_EQ(pendingLocal(), std::vector<int64_t>{wall(1, 8, 0)});
    }
    {
        SCOPED_TRACE("an entry without content is not scheduled");
        setEntries({{1, true, 0, 0}, {2, false, 16, 45}});
        app::GameConfigs::localNotificationData()[1].content.clear();
        leaveAt(wall(0, 10, 20));
        EXPECT_EQ(pendingLocal(), std::vector<int64_t>{wall(0, 11, 20)});
    }
    {
        SCOPED_TRACE("leaving again at 10:55 replaces the set");
        setEntries({{1, true, 0, 0}, {2, false, 16, 45}});
        leaveAt(wall(0, 10, 20));
        r.world().applicationFocus(true);
        leaveAt(wall(0, 10, 55));
        // Had the new set been added to the old one, 11:20 would still be in the list.
        EXPECT_EQ(pendingLocal(), (std::vector<int64_t>{wall(0, 11, 55), wall(2, 16, 45)}));
    }
    {
        SCOPED_TRACE("notifications off: every reminder is cancelled, none scheduled");
        // The two reminders of the previous block are still pending here, so an empty list proves
        // the cancelling as well.
        engagement::PushNotificationManager::SetIsNotificationEnabled(false);
        r.world().applicationFocus(true);
        leaveAt(wall(0, 11, 0));
        EXPECT_TRUE(pendingLocal().empty());
    }
}

TEST(ReminderTimes, AUtcTimeIsTakenAsItIsAndALocalOneThroughItsOwnOffset) {
    engine::ManualClock clock(EngagementRig::kStart, 3600);
    clock.setLocalOffsetChange(EngagementRig::kStart + kDay, 7200);
    using MyClasses::DateTime;
    using MyClasses::DateTimeKind;
    auto utc = DateTime::FromUnixMilliseconds(EngagementRig::kStart + 5, DateTimeKind::Utc);
    EXPECT_EQ(engagement::NotificationDispatcher::ToUtcMs(utc, clock), EngagementRig::kStart + 5);
    // Noon on the first day lies before the change and loses one hour; midnight two days on lies
    // after it and loses two.
    auto before = DateTime::FromUnixMilliseconds(EngagementRig::kStart + 12 * kHour, DateTimeKind::Local);
    EXPECT_EQ(engagement::NotificationDispatcher::ToUtcMs(before, clock), EngagementRig::kStart + 11 * kHour);
    auto after = DateTime::FromUnixMilliseconds(EngagementRig::kStart + 2 * kDay, DateTimeKind::Local);
    EXPECT_EQ(engagement::NotificationDispatcher::ToUtcMs(after, clock),
              EngagementRig::kStart + 2 * kDay - 2 * kHour);
}

}  // namespace
