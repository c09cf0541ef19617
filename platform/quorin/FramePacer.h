#pragma once

#include <chrono>
#include <cstdint>

namespace quorin {

// Where the core reads the time and waits; tests put a fake one in.
class TimeSource {
  public:
    using Clock = std::chrono::steady_clock;
    virtual ~TimeSource() = default;
    virtual Clock::time_point now() = 0;
    virtual void sleepUntil(Clock::time_point when) = 0;
    void sleepFor(Clock::duration d) { sleepUntil(now() + d); }

    static TimeSource& system();
};

// Holds the machine to 60 frames a second of real time. A machine that fell more than a few frames
// behind (a slow device, a debugger) continues from now instead of racing to catch up.
class FramePacer {
  public:
    static constexpr int kFramesPerSecond = 60;
    static constexpr int kMaxLagFrames = 3;

    explicit FramePacer(TimeSource& time) : time_(time) {}

    // Waits until the next frame is due; the caller then runs it.
    void waitForNextFrame();
    // The next frame is due at once (after a pause or a new game).
    void restart() { started_ = false; }

  private:
    TimeSource::Clock::time_point due(int64_t frame) const;

    TimeSource& time_;
    bool started_ = false;
    TimeSource::Clock::time_point origin_{};
    int64_t frame_ = 0;
};

}  // namespace quorin
