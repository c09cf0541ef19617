#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace app {

// The scene between the menu and the game: loads "Game" in the background in place of the loaded scenes
// and lets it activate once it is ready (progress 0.9).
class LoadingScene : public engine::Behaviour {
  public:
    static constexpr const char* kGameScene = "Game";

    void start() override;
    static void RegisterTemplateType();

  private:
    engine::Routine LoadGame();
};

}  // namespace app
