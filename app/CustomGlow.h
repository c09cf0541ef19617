#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace app {

// Makes a button's image glow now and every two minutes: its alpha rises to 1 and falls to 0 in steps
// of 0.01, each held GLOW_DURATION x ALPHA_STEP seconds.
class CustomGlow : public engine::Behaviour {
  public:
    static constexpr double GLOW_INTERVAL = 120;
    static constexpr float GLOW_DURATION = 1.5f;
    static constexpr float ALPHA_STEP = 0.01f;

    void GlowButton();
    void start() override;

    static void RegisterTemplateType();

  private:
    engine::Routine Glow();
};

}  // namespace app
