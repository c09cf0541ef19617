/*
 * Runs on a press counter that keeps counting, so press 7 enables logging and press 8 disables it.
 */
#include "app/EnableDebugLog.h"

#include "toolkit/MyLogger.h"
#include "toolkit/OstrineDebug.h"

namespace app {

void EnableDebugLog::OnClick() {
    ++count;
    bool on = count % 7 == 0;
    MyClasses::OstrineDebug::Log(on ? "ENABLE DEBUG LOG" : "disable debug log");
    MyClasses::MyLogger::ENABLE_LOG() = on;
}

}  // namespace app
