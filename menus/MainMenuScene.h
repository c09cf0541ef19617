#pragma once

#include <string>

#include "app/BaseGameScene.h"
#include "engine/core/Ref.h"

namespace input {
class GameInputController;
}

namespace app {
class SceneOpener;
}

namespace menus {

// The main menu's scene controller. So far: it registers with the game manager, switches the app core's
// input controller on when it starts (off whenever the menu is enabled), raises
// "StartJoinOnlineMultiplayer" 2 seconds after each start, and its start button opens the loading scene.
class MainMenuScene : public app::BaseGameScene {
  public:
    static constexpr double kJoinEventDelay = 2.0;
    static constexpr const char* kLoadingScene = "Loading";

    // The start button: a single-player game.
    void OnStartButtonClicked();
    // Starts the game from the menu; the caller has set the play mode.
    void StartOstrine(const std::string& text);

    void inject(engine::Container& container) override;
    void onEnable() override;
    void start() override;

    static void RegisterTemplateType();

  private:
    engine::Ref<input::GameInputController> inputController_;
};

}  // namespace menus
