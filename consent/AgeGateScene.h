#pragma once

#include "app/BaseGameScene.h"

namespace consent {

// The age-gate scene's controller. So far it shows its title; the age gate, the legal prompt and the
// answers they store come with the consent subsystem.
class AgeGateScene : public app::BaseGameScene {
  public:
    static void RegisterTemplateType();
};

}  // namespace consent
