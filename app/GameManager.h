#pragma once

#include <functional>
#include <string>

#include "app/DialogFactory.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Container.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/core/World.h"
#include "engine/graphics/TextLayout.h"

namespace engine {
class Scene;
enum class LoadSceneMode;
}  // namespace engine

namespace app {

class BaseGameDialog;
class BaseGameScene;
class Dialog2Buttons;
class DialogConfirmation;
class DialogLoading;
class DialogOpener;
class IPushMessaging;
class IStartupScene;

// What the emulation host, the play scene and the menus read to know how a game is being played.
enum class PlayingMode { None = 0, Single = 1, Multiplayer_Local = 2, Multiplayer_Online = 3 };

// Where the rate-us question is asked.
enum class RateUsPlacement { MainMenu = 0, CloudSave = 1 };

// The app core's general manager: loads the configuration when the core is made, keeps the core alive
// across scene loads, records the play mode and the scene controllers that registered themselves, holds
// the sound setting, notices a first run after an app update, runs the rate-us and newsletter counters, and
// opens the common dialogs for every part of the app through its dialog factory (DialogFactory.h), which
// follows the current scene's dialog opener.
class GameManager : public engine::Behaviour {
  public:
    using TextAction = std::function<void(const std::string&)>;

    // The newsletter dialog's template (the factory holds the common dialogs' templates).
    std::string mSubscribeNewsDialog = "Templates/Engagement/DialogSubscribeNews";

    // ---- Shared for the process ----
    // The app-wide loading dialog on show, if any: the sign-in, save, upload and news flows set it when they
    // open one and finish and clear it when their request ends.
    static engine::Ref<DialogLoading>& mLoadingDialog() { return run().mLoadingDialog; }
    // The other platform's game-service notice while it is on show.
    static engine::Ref<DialogConfirmation>& dialogCheckingCallbackGameCenter() {
        return run().dialogCheckingCallbackGameCenter;
    }
    static bool& usingCompression() { return run().usingCompression; }

    // ---- Play mode and scene registrations ----
    PlayingMode ModePlay() const { return modePlay; }
    void SetModePlay(PlayingMode mode) { modePlay = mode; }

    IStartupScene* SplashScene() const;
    void SetSplashScene(BaseGameScene* scene);
    BaseGameScene* ChooseGameScene() const;
    void SetChooseGameScene(BaseGameScene* scene);
    BaseGameScene* MainMenuScene() const;
    void SetMainMenuScene(BaseGameScene* scene);
    BaseGameScene* PlayGameScene() const;
    void SetPlayGameScene(BaseGameScene* scene);
    // The game-choice scene when it is alive, else the main menu's, else the play scene's (maybe none).
    BaseGameScene* CurrenetScene() const;
    // The push-messaging manager (it lives above the frame), injected; nullptr when there is none.
    IPushMessaging* FirebaseManager() const;

    // ---- Sound ----
    bool SOUND_ENABLE() const { return soundSetting; }
    void LoadSoundSetting();
    void SaveSoundSetting(bool enable);
    void EnableAudioLib(bool /*enable*/) {}

    // ---- Dialog opener of the current scene (looked up again when it is gone) ----
    DialogOpener* DIALOG_OPENER() { return dialogs_.Opener(); }

    // ---- Update detection ----
    bool HasJustBeenUpdated() const { return hasJusBeenUpdated; }
    void CheckIfGameHasBeenUpdated();
    // The version's digits joined ("1.2.10" -> 1210; empty -> 1): what is sent to servers as the client
    // version. Not an order of versions: see IsNewerVersion.
    static int GetVersionInNumber(const std::string& v);
    // Whether version a comes after version b, comparing the dotted numbers one by one (1.10.0 after 1.9.9).
    static bool IsNewerVersion(const std::string& a, const std::string& b);

    // ---- Rate-us and newsletter ----
    int RateUsCount() const;
    void SetRateUsCount(int count);
    bool HasRated() const;
    void SetHasRated(bool rated);
    int DialogSubscribeShownCount() const;
    void SetDialogSubscribeShownCount(int count);
    bool HasShowedRateUsDialog = false;
    bool ShouldShowRateUsDialog(RateUsPlacement placement) const;
    Dialog2Buttons* CreateRateUsDialog(TextAction onRateButtonClicked, TextAction onFeedbackButtonClicked,
                                       TextAction onCloseButtonClicked);
    void OpenAppStore_Review(const std::string& data);
    bool ShouldShowSubscribeDialog() const;
    BaseGameDialog* CreateSubscribeDialog(const std::string& customData, TextAction onSubscribeButtonClicked,
                                          TextAction onCloseAction);

    // ---- The dialog factory ----
    DialogFactory& Dialogs() { return dialogs_; }
    // The common dialogs as the factory opens them, by their positional forms.
    Dialog2Buttons* CreateYesNoDialog(const std::string& customData, const std::string& title,
                                      const std::string& content, const std::string& PositiveButtonName,
                                      const std::string& NegativeButtonName,
                                      TextAction onPositiveButtonClicked, TextAction onNegativeButtonClicked,
                                      bool showCloseButton, bool closeWithEscape,
                                      TextAction onCloseButtonClicked);
    Dialog2Buttons* CreateNoInternetDialog(const std::string& customData, TextAction onPositiveButtonClicked,
                                           TextAction onNegativeButtonClicked, bool closeWithEscape);
    DialogConfirmation* CreateNoInternetDialog(TextAction confirmAction);
    Dialog2Buttons* CreateNoInternetSignInRequiredDialog(TextAction onPositiveButtonClicked,
                                                         TextAction onNegativeButtonClicked,
                                                         const std::string& customData, bool closeWithEscape);
    DialogLoading* CreateLoadingDialog(const std::string& customData, const std::string& title,
                                       TextAction onCancelAction);
    // The content aligned to contentAnchor.
    DialogConfirmation* CreateConfirmationDialog(const std::string& customData, const std::string& title,
                                                 const std::string& content, TextAction confirmAction,
                                                 engine::TextAnchor contentAnchor);
    DialogConfirmation* CreateConfirmationDialogWithCloseButton(const std::string& customData,
                                                                const std::string& title,
                                                                const std::string& content,
                                                                TextAction confirmAction,
                                                                TextAction closeAction);
    DialogConfirmation* CreateConfirmationDialog(const std::string& customData, const std::string& content,
                                                 bool showHeader, TextAction confirmAction);
    void CloseAllLoadingDialogs(const std::string& source) { dialogs_.CloseAllLoadingDialogs(source); }
    void CreateEnableGameCenterDialog();

    // ---- Odds and ends ----
    // The device's own address: the last address its host name resolves to (empty when none).
    std::string getIP() const;
    bool checkUnderAgeNNotSignInGG() const;

    void inject(engine::Container& container) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);

    PlayingMode modePlay = PlayingMode::None;
    std::string soundPref = "SoundSetting";
    bool soundSetting = true;
    DialogFactory dialogs_{*this};
    bool hasJusBeenUpdated = false;
    engine::Ref<BaseGameScene> splashScene;
    engine::Ref<BaseGameScene> chooseGameScene;
    engine::Ref<BaseGameScene> mainMenuScene;
    engine::Ref<BaseGameScene> playGameScene;
    IPushMessaging* firebaseManager = nullptr;
    engine::Ref<engine::Component> firebaseHandle;
    engine::Signal<engine::Scene&, engine::LoadSceneMode>::Token sceneLoadedToken_ = 0;

  public:
    // The run state behind the shared values above: one per world, with the values of a fresh start.
    struct Run {
        engine::Ref<DialogLoading> mLoadingDialog{};
        engine::Ref<DialogConfirmation> dialogCheckingCallbackGameCenter{};
        bool usingCompression = true;
    };
    static Run& run() { return engine::World::current().runState<Run>(); }
};

}  // namespace app
