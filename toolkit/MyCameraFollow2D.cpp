/*
 * Each late update eases the object's x and y toward the target separately, each axis with its own
 * velocity kept between frames, then applies the optional bounds. Without a target the object
 * stays where it is.
 */
#include "toolkit/MyCameraFollow2D.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace MyClasses {

float MyCameraFollow2D::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                                   float deltaTime) {
    return engine::smoothDamp(current, target, velocity, smoothTime, deltaTime);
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
        // The limit is applied after smoothing, so the next frame eases on from the limited
        // position. The upper bound is applied last and wins if the two bounds cross.
        x = std::min(std::max(x, mMinPosition.x), mMaxPosition.x);
        y = std::min(std::max(y, mMinPosition.y), mMaxPosition.y);
    }
    object().setPosition({x, y, position.z});
}

}  // namespace MyClasses
