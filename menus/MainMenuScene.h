#pragma once

#include <string>
#include <vector>

#include "app/BaseGameScene.h"
#include "app/EnumCollection.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace engagement {
class AdsManager;
class AnalyticsManager;
class DialogSubscribeNews;
class FirebaseManager;
class WebviewManager;
}  // namespace engagement

namespace input {
class GameInputController;
}

namespace menus {

// The main menu's scene controller, the hub every game starts from. It registers with the game manager,
// switches the app core's input controller on when it starts (off whenever the menu is enabled) and
// raises "StartJoinOnlineMultiplayer" 2 seconds after each start.
//
// Start-up: the narrow-screen layout (below aspect 1.7 the five main buttons shrink and the two middle
// ones move apart), then, unless a forced update is pending (which stops it there), the ad start-up, the
// first-launch step or the boot connectivity check, the sign-up button, push topics and a screen that
// never sleeps. Every frame: the forced-update prompt, the back key (Escape or a pad's B), Tab to cycle
// the ROM version, the leaderboard button following the age policy, and the news poll (half a second
// after the menu is enabled, then every 120 s while online) with its badge.
//
// The buttons: start (with its resume-or-start-over and rate-us prompts), settings, leaderboard, news,
// e-mail (the contact form) and the newsletter sign-up; the back key closes the top dialog, a web page
// or asks whether to leave. The start button and the back key lock the menu's buttons for 0.2 s.
class MainMenuScene : public app::BaseGameScene {
  public:
    using SettingsType = app::EnumCollection::SettingsType;

    static constexpr double kJoinEventDelay = 2.0;
    static constexpr float kButtonLockSeconds = 0.2f;
    static constexpr float kNarrowAspect = 1.7f;
    static constexpr float kNarrowScale = 0.75f;
    static constexpr double kNewsPollSeconds = 120.0;
    static constexpr double kFirstNewsPollDelay = 0.5;
    static constexpr double kFirstLaunchDelay = 1.0;
    static constexpr float kBootProbeTimeout = 2.5f;
    static constexpr const char* kLoadingScene = "Loading";
    static constexpr const char* kFromRateUsDialog = "from_rate_us_dialog";
    static constexpr const char* kSkipAds = "skip_ads";
    static constexpr const char* key_game_loaded = "key_game_loaded";
    static constexpr const char* key_age_avaliable = "key_age_avaliable";
    static constexpr const char* key_email_filled = "key_email_filled";
    static constexpr const char* key_rom_language = "key_rom_language";
    // The one text of the loading dialogs that wait for the backend.
    static constexpr const char* kProcessingKey = "_DIALOG_PROCESSING";

    // Dialog templates the menu opens.
    std::string settingsDialogTemplate = "Templates/Menus/DialogSettings";
    std::string emailDialogTemplate = "Templates/Menus/DialogSendMessage";
    std::string leaderboardDialogTemplate = "Templates/Menus/DialogLeaderboard";
    std::string startGameDialogTemplate = "Templates/Menus/DialogStartGame";
    std::string saveSlotDialogTemplate = "Templates/Play/DialogSaveLoad";

    // Widgets of the scene.
    engine::Ref<engine::SceneObject> webviewNews;
    engine::Ref<engine::Button> btnHighScore;
    engine::Ref<engine::SceneObject> signUpButton;
    engine::Ref<engine::SceneObject> alertNews;
    engine::Ref<engine::SceneObject> goBackButtonOnScene;
    engine::Ref<engine::SceneObject> webViewIconLoading;
    engine::Ref<engine::RectTransform> webViewRectTrans;
    engine::Ref<engine::RectTransform> go_btnA, go_btnB, go_btnC, go_btnD, go_btnStart;

    // The menu's button lock: set by a press of the start button or the back key, released shortly after;
    // the start-game dialog sets and releases it too.
    bool lockAllButtons = false;
    bool isShowingNativeBanner = false;
    // The rows the settings dialog shows from the menu: every SettingsType value, built on first use.
    std::vector<SettingsType> enabledSettingsTypeList;
    bool isLastSocialAvailable = false;
    // Engine time at which the news poll is due next.
    double timeUpdateAlert = 0;
    engine::Ref<engagement::DialogSubscribeNews> dialogSubscribe;

    // Every SettingsType value from 0 to the last, in order, the unnamed 4 included.
    static std::vector<SettingsType> AllSettingsTypes();
    // The ROM code Tab moves to from stored in codes: the one after the first equal entry, wrapping; the
    // first entry when stored is not listed; "none" for an empty list.
    static std::string NextRomLanguage(const std::vector<std::string>& codes, const std::string& stored);
    // The address as the newsletter request takes it: escaped for a URL, every "." as "%2E".
    static std::string EscapeMailAddress(const std::string& address);

    // ---- Buttons ----
    void OnBtnStartClicked();
    void OnBtnSettingsClicked();
    void OnBtnSocialClicked(const std::string& data);
    void OnBtnEmailClicked();
    void OnBtnNewsClicked(const std::string& data);
    void OnBtnSignUpPressed(const std::string& data);
    void OnBackButtonPressed() override;

    // ---- The start road ----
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
    void OnEnableIconLoading(bool status);
    // The web-view container's close button: the page closes and its close action runs.
    void CloseWebview();
    // Starts the game from the menu; the caller has set the play mode, the save to restore and the ROM.
    void StartOstrine(const std::string& text);
    // Releases lockAllButtons after seconds of game time (lost if the menu goes first).
    void ReleaseLockAfter(float seconds);

    // ---- Newsletter and exit ----
    void OnSubscribe(const std::string& address);
    void onSucceedSubscribeNews(const std::string& status);
    void onFailSubscribeNews(const std::string& title, const std::string& detail);
    // Saves the preferences, then ends the run through the engine.
    void onClickExit(const std::string& data);
    void Invite_Social(const std::string& sender);

    // ---- ROM version, banner, news ----
    void ChangeRomLanguage(const std::string& romCode);
    void HideNativeBanner();
    void ShowNativeBanner() {}
    void RefreshBanner() {}
    void OnOrientationChange() {}
    void TriggerEventDeeplinking();
    void RefreshAlert();
    // The news poll when it is due and the device is online (see the class comment).
    void PollNews();
    void UpdateSignUpButtonVisibility();
    // Below aspect 1.7: the five main buttons at 0.75, B and C moved apart and down.
    void updateUI();

    void OnBecomeForeground() override;
    void OnBecomeBackground() override;

    void inject(engine::Container& container) override;
    void onEnable() override;
    void onDisable() override;
    // The banner controller's banner goes, with its loaded listener (when a game starts and whenever the
    // menu is disabled).
    void DestroyBanner();
    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;

    static void RegisterTemplateType();

  private:
    void ShowReconnectPrompt();
    bool ShowRateUsPrompt();
    bool ForcedUpdatePending() const;
    bool Online() const;
    bool BackPressedThisFrame() const;
    void ShowPage(const std::string& url, bool hideBanner);
    // Every selectable of the menu itself (not of its dialogs).
    std::vector<engine::Behaviour*> MenuSelectables();
    engine::Routine InitialiseAds();
    engine::Routine WaitThenLoadAllAds();

    engine::Ref<input::GameInputController> inputController_;
    engine::Ref<engagement::AnalyticsManager> analytics_;
    engine::Ref<engagement::AdsManager> ads_;
    engine::Ref<engagement::WebviewManager> webviews_;
    engine::Ref<engagement::FirebaseManager> messaging_;
};

}  // namespace menus
