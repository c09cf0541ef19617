/*
 * Converts between date-times, Unix milliseconds and readable durations. The current instant and
 * the day boundaries come from DateTime::UtcNow, and most conversions measure from the shared
 * epoch constant. Only the local-time conversion asks the world's clock for a zone offset.
 */
#include "toolkit/MyTime.h"

#include "engine/core/World.h"

namespace MyClasses {

namespace {

// Pads to at least two digits: 7 becomes "07", while 100 stays "100".
std::string twoDigits(int64_t value) {
    // Appended, not prefixed: GCC 12 at -O3 takes a prefixing concatenation for an overlapping copy.
    std::string text(value <= 9 ? 1 : 0, '0');
    text += std::to_string(value);
    return text;
}

void appendPart(std::string& text, int64_t count, const char* singular, bool alwaysShowFull) {
    std::string part;
    if (count > 1)
        part = std::to_string(count) + " " + singular + "s";
    else if (count == 1)
        part = std::string("1 ") + singular;
    else if (alwaysShowFull)
        part = std::string("0 ") + singular;
    else
        return;
    // The space goes in only between parts, so skipped leading parts leave no gap at the front.
    if (!text.empty())
        text += " ";
    text += part;
}

}  // namespace

int64_t MyTime::CurrentUnixTime() {
    return ConvertDateTimeToUnixTime(DateTime::UtcNow());
}

int64_t MyTime::TodayUnixTime() {
    return ConvertDateTimeToUnixTime(DateTime::UtcNow().Date());
}

int64_t MyTime::TomorrowUnixTime() {
    // Unix time counts every UTC day as 86,400,000 ms, so this lands exactly on the next midnight.
    return TodayUnixTime() + 86'400'000;
}

DateTime MyTime::GetTimeSinceUnixEpoch(int64_t milliseconds) {
    return mEpochTime.AddMilliseconds(milliseconds);
}

DateTime MyTime::GetTimeSinceToday(int64_t milliseconds) {
    return DateTime::UtcNow().Date().AddMilliseconds(milliseconds);
}

DateTime MyTime::GetTimeSinceMonday(int64_t milliseconds) {
    DateTime today = DateTime::UtcNow().Date();
    int dayOfWeek = today.DayOfWeek();
    // Weeks start on Monday but DayOfWeek counts from Sunday as 0: Wednesday (3) goes back 2 days,
    // Sunday goes back 6.
    int back = dayOfWeek == 0 ? 6 : dayOfWeek - 1;
    return today.AddDays(-back).AddMilliseconds(milliseconds);
}

int64_t MyTime::ConvertDateTimeToUnixTime(const DateTime& date) {
    return (date - mEpochTime).TotalMillisecondsWhole();
}

int64_t MyTime::ConvertDateLocalTimeToUnixTime(const DateTime& date) {
    const auto& clock = engine::World::current().clock();
    int64_t wall = ConvertDateTimeToUnixTime(date);
    // The offset depends on the instant we are looking for: guess it from the wall clock, then correct it
    // once with the offset in force at the guessed instant (enough across a daylight-saving change).
    int64_t guess = wall - clock.localOffsetSeconds(wall) * 1000;
    // Suppose the offset rises from 1 to 2 hours at 01:00 UTC. A wall time of 01:30 first picks 2
    // hours, which puts the guess at 23:30 the day before; there the offset is 1 hour, so the
    // result is 00:30 UTC.
    return wall - clock.localOffsetSeconds(guess) * 1000;
}

bool MyTime::IsThisMomentInTimeOfToday(int64_t beginMs, int64_t endMs) {
    int64_t now = CurrentUnixTime();
    int64_t today = TodayUnixTime();
    return now >= today + beginMs && now <= today + endMs;
}

std::string MyTime::ConvertSecondsToStringTime(int seconds, bool alwaysShowHour, bool alwaysShowDay) {
    int64_t s = seconds;
    int64_t days = s / 86400;
    std::string text = twoDigits(s / 60 % 60) + ":" + twoDigits(s % 60);
    // A nonzero day count implies s / 3600 > 0, so days are never written without hours. For
    // example, 65 gives "01:05" and 90061 gives "01:01:01:01".
    if (s / 3600 > 0 || alwaysShowHour || alwaysShowDay)
        text = twoDigits(s / 3600 % 24) + ":" + text;
    if (days > 0 || alwaysShowDay)
        text = twoDigits(days) + ":" + text;
    return text;
}

std::string MyTime::ConvertTimeSpanToStringTime(TimeSpan span, const std::string& suffix,
                                                bool alwaysShowFull) {
    std::string text;
    appendPart(text, span.Days(), "day", alwaysShowFull);
    appendPart(text, span.Hours(), "hour", alwaysShowFull);
    appendPart(text, span.Minutes(), "minute", alwaysShowFull);
    appendPart(text, span.Seconds(), "second", alwaysShowFull);
    // A zero span without alwaysShowFull yields the suffix alone.
    return text + suffix;
}

}  // namespace MyClasses
