#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/ScrollRect.h"

namespace MyClasses {

// Moves the scroll view on its object to its start, middle, end or any normalised position over a time
// of scaled frame time. Horizontally 0 is the left end; MoveY counts from the top (0 top, 1 bottom).
// Each call runs its own move; running moves are not cancelled. A time of 0 or less puts the target at
// once.
class MyUIScrollView : public engine::Behaviour {
  public:
    void MoveX(float targetPosition, float second);
    void MoveY(float targetPosition, float second);
    void MoveToStart(float second);
    void MoveToMiddle(float second);
    void MoveToEnd(float second);

    engine::ScrollRect* ScrollRect() const { return mScrollRect.get(); }

    void awake() override;

  private:
    engine::Routine _MoveX(float targetPosition, float second);
    engine::Routine _MoveY(float targetPosition, float second);
    engine::Routine _Move(int axis, float targetPosition, float second);
    engine::ScrollRect* scrollRect();

    engine::Ref<engine::ScrollRect> mScrollRect;
};

}  // namespace MyClasses
