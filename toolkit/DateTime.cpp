/*
 * Converts between tick counts and calendar fields, and formats them by pattern. The constructor
 * turns a civil date into days and then ticks; the getters and ToString go back through civil()
 * and civilFromDays(). Both conversions count years from March within 400-year eras of 146097
 * days, so the leap day falls at the end of a year. The current time comes from the clock of the
 * current world.
 */
#include "toolkit/DateTime.h"

#include <array>
#include <stdexcept>

#include "engine/core/World.h"

namespace MyClasses {

namespace {

// Days from 0001-01-01 to the given civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as the last months of the previous year, which puts 29 February
    // at the year's end.
    y -= m <= 2;
    // Rounds down for negative years too, so yoe stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March. The month term yields the uneven month lengths in integer arithmetic:
    // January is month 10 from March, and (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the era is 4 and doe is 135080, so 584388 + 135080 - 719468 = 0.
    const int64_t daysSince1970 = era * 146097 + static_cast<int64_t>(doe) - 719468;
    return daysSince1970 + 719162;  // 0001-01-01 lies 719162 days before 1970-01-01
}

// The inverse of daysFromCivil; the two must keep the same March-based year and the same offsets.
void civilFromDays(int64_t daysSince0001, int& year, int& month, int& day) {
    // Moves the origin back 306 days, to 1 March of year 0, where an era begins.
    int64_t z = daysSince0001 - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. On the last day of an era, doe 146096
    // becomes 145999 and gives year 399; undivided by this correction it would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Day 306 gives (5 * 306 + 2) / 153 = 10, which is January, and the next line gives day 1.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// Pads but never cuts: 7 at width 2 is "07", while 2024 at width 3 stays "2024".
std::string padded(int64_t value, size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

// Returns at least 1, so the loop in ToString moves forward on every run.
size_t runLength(std::string_view pattern, size_t pos) {
    size_t n = 1;
    while (pos + n < pattern.size() && pattern[pos + n] == pattern[pos])
        ++n;
    return n;
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
        throw std::out_of_range("date-time component out of range");
    ticks_ = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) *
                 TimeSpan::TicksPerDay +
             TimeSpan::FromParts(0, hour, minute, second).ticks + millisecond * TimeSpan::TicksPerMillisecond;
    // The first check lets day 31 through for every month. A day past the month's end spills into
    // the next one, so reading the date back exposes it: 30 February 2023 comes back as 2 March,
    // and 2 is not 30.
    int y = 0, m = 0, d = 0;
    civil(y, m, d);
    if (d != day)
        throw std::out_of_range("day out of range for the month");
}

DateTime DateTime::FromUnixMilliseconds(int64_t ms, DateTimeKind kind, int64_t offsetSeconds) {
    // The kind is only a label; the shift comes from offsetSeconds alone. Zero ms with an offset
    // of 3600 gives 01:00 on 1970-01-01.
    return FromTicks(UnixEpochTicks + (ms + offsetSeconds * 1000) * TimeSpan::TicksPerMillisecond, kind);
}

DateTime DateTime::UtcNow() {
    return FromUnixMilliseconds(engine::World::current().clock().utcNowMs(), DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    const auto& clock = engine::World::current().clock();
    // Read once, so that the zone offset is looked up for the very instant being converted.
    int64_t utc = clock.utcNowMs();
    return FromUnixMilliseconds(utc, DateTimeKind::Local, clock.localOffsetSeconds(utc));
}

void DateTime::civil(int& year, int& month, int& day) const {
    civilFromDays(ticks_ / TimeSpan::TicksPerDay, year, month, day);
}

int DateTime::Year() const {
    int y, m, d;
    civil(y, m, d);
    return y;
}

int DateTime::Month() const {
    int y, m, d;
    civil(y, m, d);
    return m;
}

int DateTime::Day() const {
    int y, m, d;
    civil(y, m, d);
    return d;
}

// For 1970-01-01 this is (719162 + 1) % 7 = 4, a Thursday.
int DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<int>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

// Handles the pattern run by run. n starts as the length of the run and ends as the number of
// pattern characters used up, so a case that consumes more or less than its run must set n before
// the step at the bottom.
std::string DateTime::ToString(std::string_view pattern) const {
    int year, month, day;
    civil(year, month, day);
    std::string out;
    for (size_t pos = 0; pos < pattern.size();) {
        char c = pattern[pos];
        size_t n = runLength(pattern, pos);
        switch (c) {
            case 'y':
                // For 2005, y gives "5", yy "05" and yyyy "2005".
                out += n == 1 ? std::to_string(year % 100) : n == 2 ? padded(year % 100, 2) : padded(year, n);
                break;
            case 'M':
                out += n >= 4   ? kMonthNames[month - 1]
                       : n == 3 ? std::string(kMonthNames[month - 1], 3)
                                : padded(month, n);
                break;
            case 'd':
                out += n >= 4   ? kDayNames[DayOfWeek()]
                       : n == 3 ? std::string(kDayNames[DayOfWeek()], 3)
                                : padded(day, n);
                break;
            case 'H':
                out += padded(Hour(), std::min<size_t>(n, 2));
                break;
            case 'h':
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                out += padded(Hour() % 12 == 0 ? 12 : Hour() % 12, std::min<size_t>(n, 2));
                break;
            case 'm':
                out += padded(Minute(), std::min<size_t>(n, 2));
                break;
            case 's':
                out += padded(Second(), std::min<size_t>(n, 2));
                break;
            case 'f': {
                // Changes n itself, so an eighth f begins a new run; the hour, minute and second
                // cases cap only the width and swallow the whole run.
                n = std::min<size_t>(n, 7);
                int64_t fraction = ticks_ % TimeSpan::TicksPerSecond;
                // Drops digits from the right, without rounding. 5 ms is 50000 ticks; fff divides
                // by ten four times, and padding turns 5 into "005".
                for (size_t i = n; i < 7; ++i)
                    fraction /= 10;
                out += padded(fraction, n);
                break;
            }
            case 't':
                out += n == 1 ? std::string(Hour() < 12 ? "A" : "P") : std::string(Hour() < 12 ? "AM" : "PM");
                break;
            case '\'':
            case '"': {
                size_t close = pattern.find(c, pos + 1);
                // With no closing quote, the rest of the pattern is literal.
                size_t end = close == std::string_view::npos ? pattern.size() : close;
                out.append(pattern.substr(pos + 1, end - pos - 1));
                // Counts the quotes as well: 'at' uses four pattern characters and writes two.
                n = end - pos + (close == std::string_view::npos ? 0 : 1);
                break;
            }
            case '\\':
                if (pos + 1 < pattern.size())
                    out += pattern[pos + 1];
                // At the end of the pattern this steps one past it, which the loop condition
                // tolerates.
                n = 2;
                break;
            default:
                out.append(n, c);
        }
        pos += n;
    }
    return out;
}

}  // namespace MyClasses
