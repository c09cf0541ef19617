#pragma once

#include <string>

#include "app/AppServices.h"
#include "app/BaseGameScene.h"
#include "engine/core/Ref.h"

namespace input {
class GameInputController;
}

namespace play {

// The play scene's controller. So far: it registers with the game manager, switches the app core's input
// controller on, and its menu button goes back to the main menu; the emulation and the pause menu come
// with the play subsystem.
class PlayGameScene : public app::BaseGameScene, public app::IPlayGameScene {
  public:
    static constexpr const char* kMainMenuScene = "MainMenu";

    // Set when the next resume should show no ad.
    bool skipShowingAdOnResume = false;
    void SkipShowingAdOnResume() override { skipShowingAdOnResume = true; }

    void OnBackToMenuClicked();

    void inject(engine::Container& container) override;
    void start() override;

    static void RegisterTemplateType();

  private:
    engine::Ref<input::GameInputController> inputController_;
};

}  // namespace play
