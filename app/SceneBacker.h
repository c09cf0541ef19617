#pragma once

#include "engine/core/Behaviour.h"

namespace app {

class ISceneController;

// Goes back to the scene a push left, from a scene's button.
class SceneBacker : public engine::Behaviour {
  public:
    ISceneController* sceneController = nullptr;

    void OnBack();

    void inject(engine::Container& container) override;
    static void RegisterTemplateType();
};

}  // namespace app
