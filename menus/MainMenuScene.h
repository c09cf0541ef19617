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

// The main menu's scene controller. It registers with the game manager, switches the app core's input
// controller on when it starts (off whenever the menu is enabled) and raises "StartJoinOnlineMultiplayer"
// 2 seconds after each start.
//
// The start button: with an offline save waiting for the network it asks whether to resume it or start
// over; otherwise, when the rate-us rule says so, it asks for a rating first; then a game with no save
// starts at once, and one with saves opens the start-game dialog (new game or load). A press locks the
// menu's buttons for 0.2 s.
class MainMenuScene : public app::BaseGameScene {
  public:
    static constexpr double kJoinEventDelay = 2.0;
    static constexpr float kButtonLockSeconds = 0.2f;
    static constexpr const char* kLoadingScene = "Loading";
    static constexpr const char* kFromRateUsDialog = "from_rate_us_dialog";
    static constexpr const char* kSkipAds = "skip_ads";

    std::string startGameDialogTemplate = "Templates/Menus/DialogStartGame";
    // The menu's button lock: set by a press of the start button, released shortly after; the start-game
    // dialog sets and releases it too.
    bool lockAllButtons = false;

    // The start button.
    void OnBtnStartClicked();
    // A new game when the current game has no save, else the start-game dialog with data.
    void GoToActionPhase(const std::string& data);
    void StartNewGame(const std::string& data);
    // The offline save: dropped for a new game, or the state the next game starts from.
    void StartOver(const std::string& data);
    void ResumeLocalSave(const std::string& data);
    // Answers of the rate-us prompt; each goes on to the game.
    void OpenAppStoreAndStartOstrine(const std::string& data);
    void CloseRateUsDialog(engine::SceneObject& sender);
    void OpenFeedbackDialog(const std::string& data);
    void OnCloseFeedbackDialog();
    // Starts the game from the menu; the caller has set the play mode.
    void StartOstrine(const std::string& text);
    // Releases lockAllButtons after seconds of game time (lost if the menu goes first).
    void ReleaseLockAfter(float seconds);

    void inject(engine::Container& container) override;
    void onEnable() override;
    void start() override;

    static void RegisterTemplateType();

  private:
    void ShowReconnectPrompt();
    bool ShowRateUsPrompt();

    engine::Ref<input::GameInputController> inputController_;
};

}  // namespace menus
