#pragma once

#include <cstdint>
#include <string>

#include "toolkit/DateTime.h"

namespace MyClasses {

// The app's notion of time: 64-bit milliseconds since 1970-01-01 00:00 UTC, the day and week boundaries in
// UTC, and durations as text. Reads the current world's clock at every call.
class MyTime {
  public:
    static DateTime EpochTime() { return mEpochTime; }

    static int64_t CurrentUnixTime();
    static int64_t TodayUnixTime();
    static int64_t TomorrowUnixTime();

    static DateTime GetTimeSinceUnixEpoch(int64_t milliseconds);
    static DateTime GetTimeSinceToday(int64_t milliseconds);
    static DateTime GetTimeSinceMonday(int64_t milliseconds);

    // Milliseconds from the epoch to the date-time read as UTC, whatever its kind; truncated toward zero.
    static int64_t ConvertDateTimeToUnixTime(const DateTime& date);
    // Milliseconds since the epoch of the instant whose local wall clock reads the given date-time (its kind
    // is not looked at), using the zone offset in force at that date.
    static int64_t ConvertDateLocalTimeToUnixTime(const DateTime& date);

    // Whether now lies between today's 00:00 UTC plus begin and plus end milliseconds, both included.
    static bool IsThisMomentInTimeOfToday(int64_t beginMs, int64_t endMs);

    // "mm:ss", with "hh:" in front when there are hours or alwaysShowHour, and "dd:" in front of that when
    // there are days or alwaysShowDay. Expects a count of 0 or more.
    static std::string ConvertSecondsToStringTime(int seconds, bool alwaysShowHour, bool alwaysShowDay);
    // "1 day 2 hours 5 seconds" followed directly by the suffix; zero parts only with alwaysShowFull.
    static std::string ConvertTimeSpanToStringTime(TimeSpan span, const std::string& suffix,
                                                   bool alwaysShowFull);

  private:
    static constexpr DateTime mEpochTime = DateTime::FromTicks(DateTime::UnixEpochTicks, DateTimeKind::Utc);
};

}  // namespace MyClasses
