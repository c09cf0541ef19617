/*
 * Counts a duration down to zero; IsJustDone reports the end once, until SetTime rearms it.
 */
#include "toolkit/MyTimer.h"

namespace MyClasses {

void MyTimer::SetTime(float seconds) {
    mTotalTime = seconds;
    mCurTime = seconds;
    mIsJustDone = false;
}

void MyTimer::Update(float dt) {
    if (mCurTime <= 0)
        return;
    mCurTime -= dt;
    if (mCurTime <= 0)
        mCurTime = 0;
}

float MyTimer::GetPercent() const {
    // With 1 second left of 4 this gives 0.75.
    return mTotalTime > 0 ? 1 - mCurTime / mTotalTime : 1;
}

bool MyTimer::IsJustDone() {
    if (!IsDone() || mIsJustDone)
        return false;
    mIsJustDone = true;
    return true;
}

}  // namespace MyClasses
