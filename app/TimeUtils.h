/*
 * Turns dates into text by handing fixed or given patterns to DateTime::ToString.
 */
#pragma once

#include <string>
#include <string_view>

#include "toolkit/DateTime.h"

namespace app {

// Date texts in the invariant culture.
class TimeUtils {
  public:
    static std::string ParseFormat(const MyClasses::DateTime& date, std::string_view format) {
        return date.ToString(format);
    }
    static std::string ParseDate(const MyClasses::DateTime& date) { return ParseFormat(date, "dd/MM/yyyy"); }
    static std::string ParseTime(const MyClasses::DateTime& date) { return ParseFormat(date, "HH:mm:ss"); }
    // Zero-padded fields from year down to second make text order match time order, and the result
    // has no slash or colon.
    static std::string ParseFormatForSave(const MyClasses::DateTime& date) {
        return ParseFormat(date, "yyyy_MM_dd_HH_mm_ss");
    }
};

}  // namespace app
