#include "toolkit/MyCameraFollow2D.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace MyClasses {

float MyCameraFollow2D::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                                   float deltaTime) {
    if (deltaTime <= 0)
        return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = 0;
    }
    return output;
}

void MyCameraFollow2D::lateUpdate() {
    auto* target = mTarget.get();
    if (!target)
        return;
    engine::Vector3 position = object().position();
    engine::Vector3 goal = target->position();
    float dt = engine::Time::deltaTime();
    float x = SmoothDamp(position.x, goal.x, mVelocity.x, mSmoothTimeX, dt);
    float y = SmoothDamp(position.y, goal.y, mVelocity.y, mSmoothTimeY, dt);
    if (mIsBound) {
        x = std::min(std::max(x, mMinPosition.x), mMaxPosition.x);
        y = std::min(std::max(y, mMinPosition.y), mMaxPosition.y);
    }
    object().setPosition({x, y, position.z});
}

}  // namespace MyClasses
