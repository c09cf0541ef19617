#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace MyClasses {

// Moves its object smoothly after a 2D target, optionally kept inside a rectangle; acts after every
// other per-frame update. Keeps its own z.
class MyCameraFollow2D : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> mTarget;
    float mSmoothTimeX = 0.05f;
    float mSmoothTimeY = 0.05f;
    bool mIsBound = false;
    engine::Vector2 mMinPosition{-10, -5};
    engine::Vector2 mMaxPosition{10, 5};

    void lateUpdate() override;

    // Damped-spring smoothing of current toward target over about smoothTime seconds, carrying velocity.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

  private:
    engine::Vector2 mVelocity{0, 0};
};

}  // namespace MyClasses
