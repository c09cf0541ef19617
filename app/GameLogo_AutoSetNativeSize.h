#pragma once

#include "engine/core/Behaviour.h"

namespace app {

// Sizes a logo image to its picture when it starts: full pixel size on screens wider than 4:3, 0.8 of it
// on 4:3 and portrait screens, keeping the aspect ratio.
class GameLogo_AutoSetNativeSize : public engine::Behaviour {
  public:
    static constexpr float kWideRatio = 1.333984375f;

    void start() override;
    static void RegisterTemplateType();
};

}  // namespace app
