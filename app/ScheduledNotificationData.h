#pragma once

#include <cstdint>
#include <string>

#include "app/LocalNotificationData.h"
#include "toolkit/DateTime.h"

namespace app {

// A notification for a calendar date. The configuration keeps an (empty) list of them; nothing fills it.
struct ScheduledNotificationData {
    std::string title;
    std::string content;
    int64_t delay = 0;
    int date = 0;
    int month = 0;
    int year = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    MyClasses::DateTime scheduledTime = LocalNotificationData::CurrentLocalTime();
};

}  // namespace app
