#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "app/BaseGameScene.h"
#include "engine/core/Ref.h"
#include "menus/DialogSettings.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace app {
class DialogConfirmation;
}

namespace account {
class FacebookManager;
}

namespace engagement {
class AdsManager;
class BannerAdController;
class InterstitialAdController;
class RewardedVideoAdController;
class WebviewManager;
}  // namespace engagement

namespace emulation {
class OstrineManager;
}

namespace input {
class GameInputController;
}

namespace multiplayer {
class DialogWaitingMult;
}

namespace play {

class DialogPause;
class DialogRewind;
class OstrineMultiEventHandle;

// What the play scene hands the match handler of an online game.
enum class MenuEvent {
    ON_ENTER_PAUSE_MENU = 0,
    ON_EXIT_PAUSE_MENU = 1,
    ON_ENTER_BACKGROUND = 2,
    ON_ENTER_FOREGROUND = 3,
    ON_BACK_TO_MAINMENU = 4,
};

// The controller of the game scene, beside the emulation host that runs the console: the pause button
// and the back key, the pause menu and what it leads to (options, the exit prompt, saving, sharing, the
// rate-us prompt and the feedback page), the return to the game with the touch controls coming back a
// moment later, the rewind control and the tutorial's first steps, the app going to the background and
// back, and in an online match the hand-over of these moments to the match handler.
class PlayGameScene : public app::BaseGameScene, public app::IPlayGameScene {
  public:
    static constexpr const char* kMainMenuScene = "MainMenu";
    static constexpr const char* KEY_SHOW_FPS = "key_show_fps";
    static constexpr float kTouchReturnSeconds = 0.1f;
    static constexpr float kBackKeyLockSeconds = 0.2f;
    static constexpr float kRetrySeconds = 0.5f;
    static constexpr int kMostRetries = 10;

    // ---- Set in the scene ----
    engine::Ref<engine::SceneObject> btnPauseImage;
    engine::Ref<emulation::OstrineManager> ostrineManager;
    engine::Ref<engine::SceneObject> fpsDebugArea;
    engine::Ref<engine::SceneObject> webviewFeedback;
    engine::Ref<engine::SceneObject> webViewIconLoading;
    engine::Ref<engine::RectTransform> webViewRectTrans;
    engine::Ref<DialogRewind> dialogRewind;
    // The ad placements, found on the scene's object when not set.
    engine::Ref<engagement::InterstitialAdController> interstitialController;
    engine::Ref<engagement::RewardedVideoAdController> rewardedVideoController;
    engine::Ref<engagement::BannerAdController> bannerController;
    std::string pauseDialogTemplate = "Templates/Play/DialogPause";
    std::string settingsDialogTemplate = "Templates/Menus/DialogSettings";
    std::string saveLoadDialogTemplate = "Templates/Play/DialogSaveLoad";
    std::string twoButtonsDialogTemplate = "Templates/Dialogs/Dialog2Buttons";
    std::string emailDialogTemplate = "Templates/Play/DialogEmail";
    std::string waitingDialogTemplate = "Templates/Play/DialogWaitingMult";

    // ---- State ----
    engine::Ref<DialogPause> dialogPause;
    engine::Ref<app::DialogConfirmation> dialogConfirmation;
    engine::Ref<multiplayer::DialogWaitingMult> dialogWaitingMult;
    std::vector<app::EnumCollection::SettingsType> enabledSettingTypeList;
    bool touchManagerEnabled = false;
    float timeResumeTouchManager = -1;
    bool lockAllButtons = false;

    PlayGameScene();
    ~PlayGameScene() override;

    // No ad shows on the next resume: the store page, the rewind and sharing ask for that.
    bool skipShowingAdOnResume() const { return true; }
    void setSkipShowingAdOnResume(bool skip);
    void SkipShowingAdOnResume() override { setSkipShowingAdOnResume(true); }
    bool SkipAdOnResume() const { return true; }

    // ---- Buttons and callbacks ----
    void OnSettingButtonClicked() override;
    void OnBackButtonPressed() override;
    void OnBecomeForeground() override;
    void Resume(const std::string& sender);
    void ReturnToGame(const std::string& data);
    // Lays the on-screen pad out again from the stored settings (at the start and on every resume).
    void ApplyControllerLayout();
    void ReturnToGameOnRewind(const std::string& data);
    void InterruptGame();
    void ExitToMainMenu(const std::string& data);
    void _OnClickSave(const std::string& msg);
    void _OnClickCancel(const std::string& msg);
    void _OnClickResume(const std::string& msg);
    void SaveAndCloseWhenCompleted();
    void saveAndGoMainMenuWhenCompleted();
    void onSaveCompleted(const std::string& data);
    void OnSaveCompletedAndGoMainMenu(const std::string& data);
    void OnLoadingAdCanceled(const std::string& data);
    void CheckAndShowRateUsDialog(const std::string& data);
    void Options(const std::string& sender);
    void ShareFB(const std::string& sender);
    void Invite_Social(const std::string& sender);
    void Save(const std::string& /*sender*/) {}
    void CloseDialog(const std::string& data);
    void OpenFeedbackDialog(const std::string& data);
    void OnCloseFeedbackDialog();
    void OnEnableIconLoading(bool status);
    int GetTessaroHighScore();
    void SetFPSIndicatorStatus(bool enabled);
    void OnPauseButtonTutorialComplete();
    void OnBtnBackClicK();
    void OnBtnEmailClicked();
    void OnButtonSaveCompletePressed(const std::string& data);
    void OnRewindButtonTutorialComplete();
    void SendMultiplayerOnlineEventInternal(MenuEvent event);

    // ---- Online ----
    void OnQuitMultiplayer(const std::string& data);
    void ClientReconnect(const std::string& data);
    // Opens the waiting dialog and pauses; retries every 0.5 s, at most ten times, when it does not open.
    void ShowWaitingDialog(const std::string& customData, std::function<void(const std::string&)> onQuit,
                           bool enableTimeOut, int seconds);
    // Closes the pause menu (resuming the game) and the waiting dialog.
    using BaseGameScene::CloseAllDialog;
    void CloseAllDialog();
    // The waiting dialog with the room code (switched in place when one is open), and with retry.
    void ShowWaitingDialogWithCode(const std::string& customData,
                                   std::function<void(const std::string&)> func, bool encode,
                                   bool enableTimeOut, int seconds);
    void ShowWaitingDialogWithRetry(const std::string& customData,
                                    std::function<void(const std::string&)> funcQuit,
                                    std::function<void(const std::string&)> funcRetry);
    // Closes the waiting dialog and returns to the game.
    void CloseWaitingDialog(const std::string& customData);
    // A join link during play: the game holds while the player chooses to leave for it or stay.
    void AskToLeaveGame(std::function<void()> leave, std::function<void()> stay) override;
    void ShowWrongRomNameDialog(const std::string& customData);
    OstrineMultiEventHandle* MultiEventHandle() const { return ostrineMultiEventHandle.get(); }

    void inject(engine::Container& container) override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;
    void onDisable() override;
    void onDestroy() override;

    static void RegisterTemplateType();

  private:
    bool IsOnline() const;
    void RegisterMultiplayer();
    void UnregisterMultiplayer();
    engagement::AdsManager* adsManager() const;
    void FindAdControllers();
    account::FacebookManager* facebookManager();
    void openSaveDialog(bool goToMenu);
    void openMainMenu();
    void setPauseButtonVisible(bool visible);
    // Switches the touch controls off while the game is held; the touch timer brings them back.
    void holdTouchControls();
    void LeavePauseMenuForWaiting();
    multiplayer::DialogWaitingMult* OpenWaitingDialog(const std::string& document);
    void showWaitingDialogTry(const std::string& customData, std::function<void(const std::string&)> onQuit,
                              bool enableTimeOut, int seconds, int attempt);
    void showWrongRomTry(const std::string& customData, int attempt);

    engine::Ref<engagement::AdsManager> _adManager;
    engine::Ref<engagement::WebviewManager> _webviewManager;
    engine::Ref<input::GameInputController> _inputController;
    engine::Ref<account::FacebookManager> _facebookManager;
    std::unique_ptr<OstrineMultiEventHandle> ostrineMultiEventHandle;
};

}  // namespace play
