#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Container.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/graphics/TextLayout.h"

namespace engine {
class Scene;
enum class LoadSceneMode;
}  // namespace engine

namespace engagement {
class DialogSubscribeNews;
class FirebaseManager;
}  // namespace engagement

namespace app {

class BaseGameDialog;
class BaseGameScene;
class Dialog2Buttons;
class DialogConfirmation;
class DialogLoading;
class DialogOpener;
class IStartupScene;

// What the emulation host, the play scene and the menus read to know how a game is being played.
enum class PlayingMode { None = 0, Single = 1, Multiplayer_Local = 2, Multiplayer_Online = 3 };

// Where the rate-us question is asked.
enum class RateUsPlacement { MainMenu = 0, CloudSave = 1 };

// The app core's general manager: loads the configuration when the core is made, keeps the core alive
// across scene loads, records the play mode and the scene controllers that registered themselves, holds
// the sound setting, notices a first run after an app update, runs the rate-us and newsletter counters, and
// opens the common dialogs for every part of the app (the factory below).
//
// The factory opens its dialogs through the current scene's dialog opener; every Create…Dialog operation
// answers nullptr, and sets nothing, when there is no opener or the opener refuses (the scene still loads).
class GameManager : public engine::Behaviour {
  public:
    using TextAction = std::function<void(const std::string&)>;

    // The dialog templates the factory opens (resource paths of the core's template set).
    std::string mLoadingWaitingDialog = "Templates/Dialogs/DialogLoading";
    std::string m2ButtonsDialog = "Templates/Dialogs/Dialog2Buttons";
    std::string m2OptionsDialog = "Templates/Dialogs/Dialog2Options";
    std::string mConfirmDialog = "Templates/Dialogs/DialogConfirmation";
    std::string mSubscribeNewsDialog = "Templates/Engagement/DialogSubscribeNews";

    // ---- Shared for the process ----
    // The app-wide loading dialog on show, if any: the sign-in, save, upload and news flows set it when they
    // open one and finish and clear it when their request ends.
    static inline engine::Ref<DialogLoading> mLoadingDialog;
    // The other platform's game-service notice while it is on show.
    static inline engine::Ref<DialogConfirmation> dialogCheckingCallbackGameCenter;
    static inline bool usingCompression = true;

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
    engagement::FirebaseManager* FirebaseManager() const;
    // The push-messaging manager announces itself here when it wakes (it lives above the frame).
    void SetFirebaseManager(engagement::FirebaseManager* manager, engine::Behaviour& handle);

    // ---- Sound ----
    bool SOUND_ENABLE() const { return soundSetting; }
    void LoadSoundSetting();
    void SaveSoundSetting(bool enable);
    void EnableAudioLib(bool /*enable*/) {}

    // ---- Dialog opener of the current scene (looked up again when it is gone) ----
    DialogOpener* DIALOG_OPENER();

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
    engagement::DialogSubscribeNews* CreateSubscribeDialog(const std::string& customData,
                                                           TextAction onSubscribeButtonClicked,
                                                           TextAction onCloseAction);

    // ---- The dialog factory ----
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
    void CloseAllLoadingDialogs(const std::string& source);
    // Every factory dialog: the template opened through the current opener. Only the two confirmations
    // with a title log why nothing opened.
    BaseGameDialog* OpenFactoryDialog(const std::string& dialogTemplate, const std::string& data,
                                      bool logFailures = false);
    void CreateEnableGameCenterDialog();

    // ---- Odds and ends ----
    // The device's own address: the last address its host name resolves to (empty when none).
    std::string getIP() const;
    bool checkUnderAgeNNotSignInGG() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    DialogOpener* EnsureOpener();
    // The yes/no dialog of the two no-internet prompts: cancel and try again, the negative callback also
    // as close action.
    Dialog2Buttons* OpenNoInternetYesNo(const std::string& customData, const char* titleKey,
                                        const char* contentKey, TextAction onPositiveButtonClicked,
                                        TextAction onNegativeButtonClicked, bool closeWithEscape);

    PlayingMode modePlay = PlayingMode::None;
    std::string soundPref = "SoundSetting";
    bool soundSetting = true;
    engine::Ref<DialogOpener> mDialogOpener;
    bool hasJusBeenUpdated = false;
    engine::Ref<BaseGameScene> splashScene;
    engine::Ref<BaseGameScene> chooseGameScene;
    engine::Ref<BaseGameScene> mainMenuScene;
    engine::Ref<BaseGameScene> playGameScene;
    engagement::FirebaseManager* firebaseManager = nullptr;
    engine::Ref<engine::Behaviour> firebaseHandle;
    engine::Signal<engine::Scene&, engine::LoadSceneMode>::Token sceneLoadedToken_ = 0;
};

}  // namespace app
