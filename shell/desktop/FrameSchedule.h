#pragma once

namespace shell::desktop {

// When the real-time loop's frames are due. Deadlines follow one another by exactly one period, so small
// oversleeps do not add up and the rate holds; after a stall of more than a frame the schedule starts
// again from now rather than rushing through the missed frames.
class FrameSchedule {
  public:
    static constexpr double kMaximumDelta = 1.0 / 3.0;  // a stall does not become one giant step

    explicit FrameSchedule(double framesPerSecond = 60.0) : period_(1.0 / framesPerSecond) {}

    // Called as a frame begins, with the monotonic time in seconds; returns the frame's delta time.
    double beginFrame(double now);
    // The next frame's due time (valid after the first beginFrame).
    double nextDeadline() const { return deadline_; }
    double period() const { return period_; }
    // Forgets the previous frame, so that the next one counts as the first (after a pause).
    void restart() { started_ = false; }

  private:
    double period_;
    bool started_ = false;
    double last_ = 0;
    double deadline_ = 0;
};

}  // namespace shell::desktop
