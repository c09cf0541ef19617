#pragma once

namespace MyClasses {

// A countdown in seconds that its owner advances by the frame time.
class MyTimer {
  public:
    MyTimer() = default;
    explicit MyTimer(float seconds) { SetTime(seconds); }

    // Restarts the countdown and forgets that the end was reported.
    void SetTime(float seconds);
    // Lowers the remaining time by dt while time remains; never below 0.
    void Update(float dt);

    float GetTargetTime() const { return mTotalTime; }
    float GetRemainingTime() const { return mCurTime; }
    // 0 right after setting, 1 at the end (and for a duration of 0 or less).
    float GetPercent() const;
    bool IsDone() const { return mCurTime <= 0; }
    // True on the first call once done, false afterwards until the timer is set again.
    bool IsJustDone();

  private:
    float mTotalTime = 0;
    float mCurTime = 0;
    bool mIsJustDone = false;
};

}  // namespace MyClasses
