/*
 * Paces frames against a fixed origin: each wait sleeps until the current frame's due time, then
 * moves on to the next frame number.
 */
#include "platform/quorin/FramePacer.h"

#include <thread>

namespace quorin {

namespace {
class SystemTime : public TimeSource {
  public:
    Clock::time_point now() override { return Clock::now(); }
    void sleepUntil(Clock::time_point when) override { std::this_thread::sleep_until(when); }
};
}  // namespace

TimeSource& TimeSource::system() {
    static SystemTime* time = new SystemTime;  // stateless: the system's clock, the same for every world
    return *time;
}

TimeSource::Clock::time_point FramePacer::due(int64_t frame) const {
    // Multiplying before dividing keeps rounding from piling up: frame 1 is due after 16,666,666
    // ns, frame 60 after exactly one second.
    return origin_ + std::chrono::nanoseconds(frame * 1'000'000'000 / kFramesPerSecond);
}

void FramePacer::waitForNextFrame() {
    auto now = time_.now();
    // More than 50 ms late (three frames), the schedule begins again with frame 0 due now.
    if (!started_ || now - due(frame_) > (due(kMaxLagFrames) - due(0))) {
        origin_ = now;
        frame_ = 0;
        started_ = true;
    }
    auto when = due(frame_);
    if (now < when)
        time_.sleepUntil(when);
    ++frame_;
}

}  // namespace quorin
