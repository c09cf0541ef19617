#pragma once

#include <cstdint>
#include <string>

#include "toolkit/DateTime.h"

namespace app {

// One reminder notification of the configuration: what it says and when, after scheduling, it fires.
struct LocalNotificationData {
    std::string title;
    std::string content;
    int64_t delay = 0;  // seconds from the moment of scheduling
    int hour = 17;
    int minute = 15;
    int second = 0;
    MyClasses::DateTime scheduledTime = CurrentLocalTime();

    // The local time now, or the epoch when no world runs.
    static MyClasses::DateTime CurrentLocalTime();
};

}  // namespace app
