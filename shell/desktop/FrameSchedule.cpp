/*
 * Gives each frame its clamped delta time and sets the next deadline.
 */
#include "shell/desktop/FrameSchedule.h"

#include <algorithm>

namespace shell::desktop {

double FrameSchedule::beginFrame(double now) {
    if (!started_) {
        started_ = true;
        last_ = now;
        deadline_ = now + period_;
        return period_;
    }
    double delta = std::clamp(now - last_, 0.0, kMaximumDelta);
    last_ = now;
    // At 60 frames a second, a frame starting 5 ms late still keeps the next deadline on the
    // original grid.
    deadline_ += period_;
    if (deadline_ < now)
        deadline_ = now + period_;
    return delta;
}

}  // namespace shell::desktop
