/*
 * Reads the system's wall, zone and steady clocks, and moves the manual clock forward by a given
 * step.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

int64_t Clock::localNowMs() const {
    int64_t utc = utcNowMs();
    return utc + localOffsetSeconds(utc) * 1000;
}

int64_t SystemClock::utcNowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::localOffsetSeconds(int64_t utcMs) const {
    std::time_t seconds = static_cast<std::time_t>(utcMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local.tm_gmtoff;
}

double SystemClock::monotonicSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void ManualClock::advance(double seconds) {
    auto micros = static_cast<int64_t>(std::llround(seconds * 1e6));
    micros_ += micros;
    // Adds the difference in whole milliseconds so that fractions are not lost: two steps of
    // 0.0006 s take micros_ from 0 to 600 to 1200, adding 0 and then 1 ms.
    utcMs_ += (micros_.load() / 1000) - ((micros_.load() - micros) / 1000);
}

}  // namespace engine
