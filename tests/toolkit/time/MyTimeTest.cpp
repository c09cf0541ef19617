/*
 * Checks the clock and calendar functions of MyTime and the text forms of durations and dates.
 * Tests set a simulated UTC clock, some with a fixed zone offset and some with a zone that has
 * summer time, and compare the results with Unix milliseconds. Day and week boundaries follow UTC,
 * while the local conversion depends on the zone's offset at the converted date.
 */
#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"
#include "toolkit/MyTime.h"

using MyClasses::DateTime;
using MyClasses::DateTimeKind;
using MyClasses::MyTime;
using MyClasses::TimeSpan;

namespace {

constexpr int64_t kHour = 3'600'000;
constexpr int64_t kDay = 24 * kHour;

// Builds expected values with the conversion that is itself under test; the comparison with the
// literal for 2000-01-01 below anchors it.
int64_t utcMs(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return MyTime::ConvertDateTimeToUnixTime(DateTime(y, mo, d, h, mi, s, 0, DateTimeKind::Utc));
}

// A zone one hour ahead of UTC in winter and two in summer (from the last Sunday of March, 01:00 UTC, to
// the last Sunday of October, 01:00 UTC), as it has been since 1996; in 1970 it kept one hour all year.
class SummerTimeClock final : public engine::Clock {
  public:
    explicit SummerTimeClock(int64_t now) : now_(now) {}
    int64_t utcNowMs() const override { return now_; }
    // The argument is a UTC instant and not a local reading. Summer includes its first instant and
    // excludes its last, so exactly at the October change the offset is already 3600.
    int64_t localOffsetSeconds(int64_t utc) const override {
        DateTime at = MyTime::GetTimeSinceUnixEpoch(utc);
        int year = at.Year();
        if (year < 1996)
            return 3600;
        return utc >= lastSunday(year, 3) && utc < lastSunday(year, 10) ? 7200 : 3600;
    }
    double monotonicSeconds() const override { return 0; }
    void set(int64_t now) { now_ = now; }

  private:
    // Steps back from the 31st by its weekday number, with Sunday as 0, so it fits only months of
    // 31 days such as March and October. For March 2026 the 31st is a Tuesday, number 2, which
    // gives the 29th at 01:00 UTC.
    static int64_t lastSunday(int year, int month) {
        DateTime last(year, month, 31, 1, 0, 0, 0, DateTimeKind::Utc);
        return MyTime::ConvertDateTimeToUnixTime(last.AddDays(-last.DayOfWeek()));
    }
    int64_t now_;
};

class Time : public testing::Test {
  protected:
    void at(int64_t utc) { t.clock().setUtcMs(utc); }
    testing_support::TestWorld t;
};

TEST_F(Time, UnixMillisecondsOfTheClock) {
    at(946'684'800'000);
    EXPECT_EQ(MyTime::CurrentUnixTime(), 946'684'800'000);
    EXPECT_EQ(utcMs(2000, 1, 1), 946'684'800'000);
    EXPECT_EQ(MyTime::EpochTime().Year(), 1970);
    EXPECT_EQ(MyTime::EpochTime().Kind(), DateTimeKind::Utc);
}

TEST_F(Time, DayAndWeekBoundariesAreInUtc) {
    // 2026-01-04 is a Sunday, 2026-01-05 a Monday.
    struct Case {
        int64_t now;
        int64_t today;
        int64_t monday;
    } cases[] = {
        {utcMs(2026, 1, 4, 23, 59, 59), utcMs(2026, 1, 4), utcMs(2025, 12, 29)},
        {utcMs(2026, 1, 5, 0, 0, 0), utcMs(2026, 1, 5), utcMs(2026, 1, 5)},
        {utcMs(2026, 1, 7, 13, 0, 0), utcMs(2026, 1, 7), utcMs(2026, 1, 5)},
    };
    for (const auto& c : cases) {
        at(c.now);
        // With this offset the second case, Monday 00:00 UTC, is still Sunday 19:00 locally, so a
        // boundary taken from local time would be a day off.
        t.clock().setLocalOffsetSeconds(-5 * 3600);
        EXPECT_EQ(MyTime::TodayUnixTime(), c.today);
        EXPECT_EQ(MyTime::TomorrowUnixTime() - MyTime::TodayUnixTime(), kDay);
        EXPECT_EQ(MyTime::ConvertDateTimeToUnixTime(MyTime::GetTimeSinceMonday(0)), c.monday);
        EXPECT_EQ(MyTime::ConvertDateTimeToUnixTime(MyTime::GetTimeSinceToday(kHour)), c.today + kHour);
    }
}

TEST_F(Time, TomorrowIsOneDayAheadAcrossASummerTimeChange) {
    // Half an hour before the change at 01:00 UTC; the second check below runs half an hour after
    // it. A day measured in local time would have 23 hours here.
    SummerTimeClock clock(utcMs(2026, 3, 29, 0, 30));
    t.world().setClock(clock);
    EXPECT_EQ(MyTime::TomorrowUnixTime() - MyTime::TodayUnixTime(), kDay);
    clock.set(utcMs(2026, 3, 29, 1, 30));
    EXPECT_EQ(MyTime::TomorrowUnixTime() - MyTime::TodayUnixTime(), kDay);
    // The summer clock is a local variable, so the world gets its own clock back before that
    // variable goes out of scope.
    t.world().setClock(t.clock());
}

TEST_F(Time, MomentOfTodayIncludesBothEnds) {
    int64_t today = utcMs(2026, 2, 10);
    // Begin and end are milliseconds after midnight UTC. The last row has equal ends and still
    // contains its single instant.
    struct Case {
        int64_t now, begin, end;
        bool inside;
    } cases[] = {
        {today + 1000, 1000, 5000, true},
        {today + 5000, 1000, 5000, true},
        {today + 999, 1000, 5000, false},
        {today + 5001, 1000, 5000, false},
        {today, 0, 0, true},
    };
    for (const auto& c : cases) {
        at(c.now);
        EXPECT_EQ(MyTime::IsThisMomentInTimeOfToday(c.begin, c.end), c.inside) << c.now - today;
    }
}

TEST_F(Time, ConversionsIgnoreTheKindAndTruncateTowardZero) {
    DateTime clockReading(2019, 3, 5, 14, 7, 9, 250);
    int64_t expected = utcMs(2019, 3, 5, 14, 7, 9) + 250;
    // The kind is only a label for this conversion; the reading is taken as it stands, without a
    // zone offset.
    for (auto kind : {DateTimeKind::Utc, DateTimeKind::Local, DateTimeKind::Unspecified})
        EXPECT_EQ(MyTime::ConvertDateTimeToUnixTime(clockReading.WithKind(kind)), expected);
    EXPECT_EQ(MyTime::ConvertDateTimeToUnixTime(DateTime(1969, 12, 31, 23, 59, 59)), -1000);
    // A tick is 100 ns, so this is 0.0005 ms before the epoch. Truncation gives 0 where rounding
    // down would give -1.
    EXPECT_EQ(MyTime::ConvertDateTimeToUnixTime(DateTime::FromTicks(DateTime::UnixEpochTicks - 5)), 0);
    // 19,999 ticks are 1.9999 ms, which truncates to 1.
    EXPECT_EQ(MyTime::ConvertDateTimeToUnixTime(DateTime::FromTicks(DateTime::UnixEpochTicks + 19'999)), 1);
    EXPECT_EQ(MyTime::GetTimeSinceUnixEpoch(expected), clockReading);
    EXPECT_EQ(MyTime::GetTimeSinceUnixEpoch(expected).Kind(), DateTimeKind::Utc);
}

TEST_F(Time, LocalDateTimeUsesTheZoneOffsetOfItsOwnDate) {
    // The clock stands in winter, so the July row comes out right only if the offset is looked up
    // for the converted date and not for the present moment.
    SummerTimeClock clock(utcMs(2026, 1, 1));
    t.world().setClock(clock);
    // Noon local time is 11:00 UTC in January but 10:00 UTC in July. The October row lies on the
    // day of the change but after it, so one hour is taken off, not two.
    struct Case {
        DateTime local;
        int64_t utc;
    } cases[] = {
        {DateTime(2026, 1, 15, 12, 0, 0, 0, DateTimeKind::Local), utcMs(2026, 1, 15, 11)},
        {DateTime(2026, 7, 1, 12, 0, 0, 0, DateTimeKind::Local), utcMs(2026, 7, 1, 10)},
        {DateTime(1970, 1, 1, 1, 0, 0, 0, DateTimeKind::Local), 0},
        {DateTime(2026, 10, 25, 4, 0, 0, 0, DateTimeKind::Local), utcMs(2026, 10, 25, 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MyTime::ConvertDateLocalTimeToUnixTime(c.local), c.utc)
            << c.local.ToString("yyyy-MM-dd HH:mm");
    t.world().setClock(t.clock());
}

TEST_F(Time, LocalConversionInAZoneWithoutChangesEqualsUtcOfTheLocalInstant) {
    // Three hours behind UTC, so 09:00 local is 12:00 UTC.
    t.clock().setLocalOffsetSeconds(-3 * 3600);
    DateTime local(2026, 5, 1, 9, 0, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(MyTime::ConvertDateLocalTimeToUnixTime(local), utcMs(2026, 5, 1, 12));
}

TEST(ColonText, FieldsAndFlags) {
    // Minutes and seconds are shown in each row, while hours and days appear when needed or when
    // their flag asks for them. For example 3725 = 3600 + 2 * 60 + 5 gives 01:02:05, and 5 with
    // the day flag fills four fields. Days are not cut to two digits, so 100 days print as 100.
    struct Case {
        int seconds;
        bool hour, day;
        const char* text;
    } cases[] = {
        {59, false, false, "00:59"},
        {3725, false, false, "01:02:05"},
        {90061, false, false, "01:01:01:01"},
        {5, false, true, "00:00:00:05"},
        {86400, false, false, "01:00:00:00"},
        {0, true, false, "00:00:00"},
        {8'640'000, false, false, "100:00:00:00"},
        {600, false, false, "10:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MyTime::ConvertSecondsToStringTime(c.seconds, c.hour, c.day), c.text) << c.seconds;
}

TEST(WordedText, PartsPluralsAndTheFullFlag) {
    // Parts that are zero are left out unless full is set, so a zero span leaves just the suffix.
    // The plural starts at two, hence 0 day, and 1.5 seconds are cut to 1 second.
    struct Case {
        TimeSpan span;
        bool full;
        const char* text;
    } cases[] = {
        {TimeSpan::FromParts(1, 2, 0, 5), false, "1 day 2 hours 5 seconds left"},
        {TimeSpan::FromParts(0, 0, 0, 0), true, "0 day 0 hour 0 minute 0 second left"},
        {TimeSpan::FromParts(0, 0, 0, 0), false, " left"},
        {TimeSpan::FromParts(0, 1, 0, 0), false, "1 hour left"},
        {TimeSpan::FromParts(0, 0, 1, 0), false, "1 minute left"},
        {TimeSpan::FromParts(3, 0, 2, 1), false, "3 days 2 minutes 1 second left"},
        {TimeSpan{TimeSpan::TicksPerSecond * 3 / 2}, false, "1 second left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MyTime::ConvertTimeSpanToStringTime(c.span, " left", c.full), c.text);
}

TEST(DateTimeText, CustomPatterns) {
    DateTime d(2019, 3, 5, 14, 7, 9, 45);
    EXPECT_EQ(d.ToString("dd/MM/yyyy HH:mm:ss"), "05/03/2019 14:07:09");
    EXPECT_EQ(d.ToString("yyyy_MM_dd_HH_mm_ss"), "2019_03_05_14_07_09");
    // Single letters drop the leading zero, and h counts twelve hours, so 14 becomes 2 PM.
    EXPECT_EQ(d.ToString("d/M/yy h:mm tt"), "5/3/19 2:07 PM");
    // Quoted text and a character after a backslash are copied literally; the bare h would
    // otherwise print the hour. fff pads 45 ms to 045.
    EXPECT_EQ(d.ToString("dddd, MMMM d 'at' HH\\h fff"), "Tuesday, March 5 at 14h 045");
    // 2019 is not a leap year, so the constructor must refuse the date instead of moving it to 1
    // March.
    EXPECT_THROW(DateTime(2019, 2, 29), std::out_of_range);
}

}  // namespace
