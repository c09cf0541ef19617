#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class ScrollRect;
}

namespace menus {

// Scrolls the credits once from the top to the bottom: 1,000 steps of 0.001, one every 0.05 s, after a
// short wait; it stops at the bottom.
class CreditAutoScroll : public engine::Behaviour {
  public:
    static constexpr double kStartDelay = 0.15;
    static constexpr double kStepSeconds = 0.05;
    static constexpr float kStep = 0.001f;
    static constexpr int kFullPassSteps = 1000;

    engine::Ref<engine::ScrollRect> scrollRect;

    void start() override;

    static void RegisterTemplateType();

  private:
    engine::Routine Scroll();
};

}  // namespace menus
