#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace MyClasses {

// A length of time in ticks of 100 nanoseconds, with day, hour (0-23), minute and second components.
struct TimeSpan {
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 1000 * TicksPerMillisecond;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    int64_t ticks = 0;

    static constexpr TimeSpan FromMilliseconds(int64_t ms) { return {ms * TicksPerMillisecond}; }
    static constexpr TimeSpan FromSeconds(int64_t s) { return {s * TicksPerSecond}; }
    static constexpr TimeSpan FromParts(int64_t days, int64_t hours, int64_t minutes, int64_t seconds) {
        return {days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute +
                seconds * TicksPerSecond};
    }

    constexpr int64_t Days() const { return ticks / TicksPerDay; }
    constexpr int Hours() const { return static_cast<int>(ticks / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(ticks / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(ticks / TicksPerSecond % 60); }
    // Whole milliseconds, truncated toward zero.
    constexpr int64_t TotalMillisecondsWhole() const { return ticks / TicksPerMillisecond; }

    friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) { return {a.ticks + b.ticks}; }
    friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) { return {a.ticks - b.ticks}; }
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;
};

enum class DateTimeKind { Unspecified, Utc, Local };

// A calendar date and time of day (proleptic Gregorian, years 1 to 9999) in ticks of 100 nanoseconds since
// 0001-01-01 00:00, with a kind that says whether it is UTC, local or unspecified. The kind takes no part
// in comparisons or differences.
class DateTime {
  public:
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);
    static constexpr DateTime FromTicks(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified) {
        DateTime d;
        d.ticks_ = ticks;
        d.kind_ = kind;
        return d;
    }
    // The wall clock of the given milliseconds since 1970 (UTC) shifted by offsetSeconds.
    static DateTime FromUnixMilliseconds(int64_t ms, DateTimeKind kind, int64_t offsetSeconds = 0);

    // The current time of the current world's clock, in UTC and in the device's local zone.
    static DateTime UtcNow();
    static DateTime Now();

    constexpr int64_t Ticks() const { return ticks_; }
    constexpr DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(timeOfDay() / TimeSpan::TicksPerHour); }
    int Minute() const { return static_cast<int>(timeOfDay() / TimeSpan::TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(timeOfDay() / TimeSpan::TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(timeOfDay() / TimeSpan::TicksPerMillisecond % 1000); }
    // 0 for Sunday to 6 for Saturday.
    int DayOfWeek() const;
    // The same day at 00:00, same kind.
    DateTime Date() const { return FromTicks(ticks_ - timeOfDay(), kind_); }
    TimeSpan TimeOfDay() const { return {timeOfDay()}; }

    DateTime Add(TimeSpan span) const { return FromTicks(ticks_ + span.ticks, kind_); }
    DateTime AddMilliseconds(int64_t ms) const { return Add(TimeSpan::FromMilliseconds(ms)); }
    DateTime AddDays(int64_t days) const { return Add({days * TimeSpan::TicksPerDay}); }
    DateTime WithKind(DateTimeKind kind) const { return FromTicks(ticks_, kind); }

    // Formats with a custom pattern of the invariant culture: yyyy yy y, MMMM MMM MM M, dddd ddd dd d,
    // HH H hh h, mm m, ss s, f to fffffff, tt t, quoted literals ('...' or "..."), \x for one literal
    // character; ':' and '/' stand for themselves.
    std::string ToString(std::string_view pattern) const;

    friend TimeSpan operator-(DateTime a, DateTime b) { return {a.ticks_ - b.ticks_}; }
    friend bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }
    friend auto operator<=>(DateTime a, DateTime b) { return a.ticks_ <=> b.ticks_; }

  private:
    int64_t timeOfDay() const { return ticks_ % TimeSpan::TicksPerDay; }
    void civil(int& year, int& month, int& day) const;

    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace MyClasses
