/*
 * Surrounds the running console with its pause menu, save, settings, feedback and waiting dialogs,
 * and takes the player back to the game or out to the main menu. Most paths follow one pattern:
 * open a dialog, pause the console, hold the touch controls, and undo this in ReturnToGame.
 * touchManagerEnabled and timeResumeTouchManager carry the touch state across that gap, and update
 * brings the controls back when the time has run out. In an online match the same moments are also
 * sent to the relay through OstrineMultiEventHandle, whose events in turn open and close the
 * waiting dialogs here.
 */
#include "play/PlayGameScene.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "account/FacebookManager.h"
#include "app/AppServices.h"
#include "app/Dialog2Buttons.h"
#include "app/DialogConfirmation.h"
#include "app/DialogOpener.h"
#include "app/GameManager.h"
#include "app/IMenuNavigation.h"
#include "app/NetworkManager.h"
#include "app/SceneOpener.h"
#include "emulation/OstrineManager.h"
#include "engagement/ads/AdsManager.h"
#include "engagement/ads/BannerAdController.h"
#include "engagement/ads/InterstitialAdController.h"
#include "engagement/ads/RewardedVideoAdController.h"
#include "engagement/web/WebviewManager.h"
#include "engine/core/Application.h"
#include "engine/core/Container.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "input/TouchControls.h"
#include "input/pad/ControlLayoutManager.h"
#include "input/runtime/GameInputController.h"
#include "menus/GameSceneComponent.h"
#include "multiplayer/DialogWaitingMult.h"
#include "multiplayer/MultiplayerManager.h"
#include "play/DialogPause.h"
#include "play/DialogRewind.h"
#include "play/DialogSaveLoad.h"
#include "play/OstrineMultiEventHandle.h"
#include "play/TutorialFlow.h"
#include "saves/GameSave.h"
#include "toolkit/MyLocalizationManager.h"

namespace play {

namespace {

std::string text(const std::string& key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

std::string lower(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII text.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

// Defined here, where OstrineMultiEventHandle is a complete type. Its header includes
// PlayGameScene.h, so the class cannot rely on the full type there to destroy the handler it owns.
PlayGameScene::PlayGameScene() = default;
PlayGameScene::~PlayGameScene() = default;

engagement::AdsManager* PlayGameScene::adsManager() const {
    return _adManager.get();
}

void PlayGameScene::setSkipShowingAdOnResume(bool skip) {
    if (auto* ads = adsManager())
        ads->skipShowingAdOnResume = skip;
}

// A service that the container lacks leaves its member as it was. The other methods therefore test
// these references before each use.
void PlayGameScene::inject(engine::Container& container) {
    BaseGameScene::inject(container);
    if (auto* ads = container.tryResolve<engagement::AdsManager>())
        _adManager = ads;
    if (auto* web = container.tryResolve<engagement::WebviewManager>())
        _webviewManager = web;
    if (auto* input = container.tryResolve<input::GameInputController>())
        _inputController = input;
}

bool PlayGameScene::IsOnline() const {
    // Without a game manager the scene counts as offline, and no relay messages are sent for its
    // menus.
    auto* manager = GameManager();
    return manager && manager->ModePlay() == app::PlayingMode::Multiplayer_Online;
}

// Looks on the "GameCore(Clone)" object first and in the container second, and keeps what it
// finds. A failed search is not remembered, so the next call tries again; callers must expect
// null.
account::FacebookManager* PlayGameScene::facebookManager() {
    if (!_facebookManager) {
        if (auto* core = world().find("GameCore(Clone)"))
            _facebookManager = core->getComponent<account::FacebookManager>();
        if (!_facebookManager)
            _facebookManager = world().container().tryResolve<account::FacebookManager>();
    }
    return _facebookManager.get();
}

void PlayGameScene::onEnable() {
    // Sharing, inviting and a finished save set this flag; enabling the scene and returning to the
    // game clear it.
    setSkipShowingAdOnResume(false);
    if (auto* manager = GameManager())
        manager->SetPlayGameScene(this);
    if (auto* input = _inputController.get())
        input->setEnabled(true);
    if (!ostrineManager)
        ostrineManager = world().findObjectOfType<emulation::OstrineManager>();
    FindAdControllers();
    if (auto* layout = world().findObjectOfType<input::ControlLayoutManager>()) {
        // The console is read from the scene when the layout changes, not captured now, so a
        // console found or replaced later is the one that gets the new layout.
        layout->onButtonLayout = engine::bindRef(this, [](PlayGameScene& scene, int buttonLayout) {
            if (auto* host = scene.ostrineManager.get())
                host->SetButtonLayout(buttonLayout);
        });
    }
}

void PlayGameScene::ApplyControllerLayout() {
    if (auto* layout = world().findObjectOfType<input::ControlLayoutManager>())
        layout->ApplyControllerLayout();
}

void PlayGameScene::start() {
    menus::GameSceneComponent::EnsureFor(*this);
    // The listeners are added for an online match alone. In other modes ostrineMultiEventHandle
    // stays null and SendMultiplayerOnlineEventInternal does nothing.
    if (IsOnline())
        RegisterMultiplayer();
    if (!dialogRewind)
        dialogRewind = world().findObjectOfType<DialogRewind>();
    if (auto* rewind = dialogRewind.get())
        rewind->Setup(adsManager(), ostrineManager.get());
    // Playing with a pad or watching gives the screen no touches, so the system would dim it.
    // onDestroy puts the system setting back.
    world().application().setSleepTimeout(engine::Application::kNeverSleep);
    input::TouchControls::of(world()).set(true, true);
    if (auto* panel = webviewFeedback.get()) {
        // Parts already assigned by the template are kept; the search by child name fills in the
        // missing ones.
        if (!webViewRectTrans) {
            if (auto* page = panel->findChild("NewsWebview"))
                webViewRectTrans = &engine::RectTransform::of(*page);
        }
        if (!webViewIconLoading)
            webViewIconLoading = panel->findChild("IconLoading");
    }
    if (auto* web = _webviewManager.get())
        web->onEnableIconLoading = engine::bindRef(this, &PlayGameScene::OnEnableIconLoading);
    // This also writes 0 to the KEY_SHOW_FPS preference, so a value stored earlier does not
    // survive the start of the scene.
    SetFPSIndicatorStatus(false);
    ApplyControllerLayout();
    if (auto* tutorial = TutorialFlow::Instance()) {
        // First link of the tutorial: when the pause button's step completes, the callback goes on
        // to the rewind step or lets the game continue.
        tutorial->PlayAction(TUTORIALACTION::PAUSEBUTTON, btnPauseImage.get(),
                             engine::bindRef(this, &PlayGameScene::OnPauseButtonTutorialComplete));
    }
}

void PlayGameScene::OnPauseButtonTutorialComplete() {
    auto* tutorial = TutorialFlow::Instance();
    if (!tutorial)
        return;
    engine::SceneObject* button = dialogRewind ? dialogRewind->btnRewind.get() : nullptr;
    // activeInHierarchy is also false when a parent is switched off, so a rewind button inside a
    // hidden panel is treated like a missing one.
    if (!button || !button->activeInHierarchy()) {
        // No rewind here (an online match): its step waits for a game that shows the control, and the
        // game the pause step held goes on, as the rewind step's end would have let it.
        input::TouchControls::of(world()).set(true, true);
        if (auto* host = ostrineManager.get())
            host->ResumeGame();
        return;
    }
    tutorial->PlayAction(TUTORIALACTION::REWINDBUTTON, button, nullptr);
}

void PlayGameScene::update() {
    BaseGameScene::update();
    if (engine::Input::getKeyDown(engine::KeyCode::Escape))
        OnBackButtonPressed();
    // A positive value is a running countdown; zero or less means that no return is pending, and
    // -1 is written to cancel one. With 0.02 seconds left and a frame of 0.03, the value drops to
    // -0.01, the controls are set once, and later frames skip the block.
    if (timeResumeTouchManager > 0) {
        timeResumeTouchManager -= world().time().deltaTime;
        if (timeResumeTouchManager <= 0)
            input::TouchControls::of(world()).set(touchManagerEnabled, true);
    }
}

void PlayGameScene::setPauseButtonVisible(bool visible) {
    if (auto* button = btnPauseImage.get())
        button->setActive(visible);
}

// Opens the pause menu and pauses the console under it. Besides the button, the back key, the
// application going to the background and the relay's confirmation of this player's pause come
// through here, so a call while the console is already pausing has to end without a second menu.
void PlayGameScene::OnSettingButtonClicked() {
    auto* host = ostrineManager.get();
    if (host && host->State() == emulation::ConsoleState::Pausing)
        return;
    // During a tutorial step the menu stays shut, also for the back key and for the application
    // going to the background.
    if (auto* tutorial = TutorialFlow::Instance();
        tutorial && tutorial->CurTurorial() != TUTORIALACTION::NONE)
        return;
    // The old values are kept because the lines below overwrite them before it is known whether
    // the menu opens.
    const float timerBefore = timeResumeTouchManager;
    const bool touchBefore = touchManagerEnabled;
    // Must be read before holdTouchControls switches the controls off; afterwards the remembered
    // value would be "off" and update would restore that.
    touchManagerEnabled = input::TouchControls::of(world()).enabled();
    timeResumeTouchManager = -1;
    setPauseButtonVisible(false);

    auto* opener = GameManager() ? GameManager()->DIALOG_OPENER() : nullptr;
    // The cast also gives null for a template that holds another kind of dialog, and this counts
    // as not opened.
    auto* dialog = opener ? dynamic_cast<DialogPause*>(opener->OpenDialog(pauseDialogTemplate, "")) : nullptr;
    if (!dialog) {
        // Nothing opened: the game goes on as it was, its pause button and touch timer included.
        engine::Log::warning("[Play] the pause menu did not open");
        setPauseButtonVisible(true);
        timeResumeTouchManager = timerBefore;
        touchManagerEnabled = touchBefore;
        return;
    }
    dialogPause = dialog;
    // The console is paused once the menu is known to exist, because the menu's callbacks are what
    // resume it.
    if (host)
        host->PauseGame();
    holdTouchControls();
    SetMusicVolume(0);
    dialog->SetCanBeClosedIndirectly(false);
    // Closing the menu leads to Resume just as its resume button does, so the console is not left
    // paused behind a closed menu.
    dialog->onClosePopDialogAction =
        engine::bindRef(this, [](PlayGameScene& scene, engine::SceneObject&) { scene.Resume(""); });
    dialog->onResumeButtonClicked = engine::bindRef(this, &PlayGameScene::Resume);
    dialog->onMainButtonClicked = engine::bindRef(this, &PlayGameScene::ExitToMainMenu);
    dialog->onShareButtonClicked = engine::bindRef(this, &PlayGameScene::ShareFB);
    dialog->onSaveButtonClicked = engine::bindRef(this, &PlayGameScene::Save);
    dialog->onOptionsButtonClicked = engine::bindRef(this, &PlayGameScene::Options);
    if (auto* rewind = dialogRewind.get())
        rewind->SetCooldownCircleVisibility(false);
    if (IsOnline())
        SendMultiplayerOnlineEventInternal(MenuEvent::ON_ENTER_PAUSE_MENU);
}

// One press acts on one thing, in a fixed order: the feedback page, the forced update, the bare
// game, the pause menu, then whatever dialog is current. lockAllButtons swallows further presses
// until the delayed call at the end clears it, so that a quick second press does not act on the
// dialog the first one just opened.
void PlayGameScene::OnBackButtonPressed() {
    if (lockAllButtons)
        return;
    lockAllButtons = true;
    if (webviewFeedback && webviewFeedback->activeSelf()) {
        // A page on show is hidden through the web manager, which was given OnCloseFeedbackDialog
        // when the page was opened. Without one, the panel is closed directly.
        if (auto* web = _webviewManager.get(); web && web->IsShowing())
            web->Hide();
        else
            OnCloseFeedbackDialog();
    } else if (dialogForceUpdateNewVersion) {
        // While the forced update dialog exists, going back leaves the application instead of
        // returning to the game.
        world().application().quit();
    } else if (IsForeground()) {
        OnSettingButtonClicked();
    } else if (dialogPause && dialogPause->object().activeInHierarchy()) {
        dialogPause->OnResumeClicked();
    } else {
        CloseCurrentDialog(app::BaseGameDialog::BUTTON_ACTION_CLOSE);
    }
    CallActionDelay(engine::bindRef(this, [](PlayGameScene& scene) { scene.lockAllButtons = false; }),
                    kBackKeyLockSeconds);
}

void PlayGameScene::OnBecomeForeground() {
    isForeground = true;
}

void PlayGameScene::Resume(const std::string& /*sender*/) {
    // The relay is told before the local game goes on. The handler sends the resume if its state
    // is PAUSE_MENU, so a Resume caused by another dialog taking over sends nothing.
    if (IsOnline())
        SendMultiplayerOnlineEventInternal(MenuEvent::ON_EXIT_PAUSE_MENU);
    ReturnToGame("");
}

// The common way back from a dialog: console, music, pause button, input, ads and control layout
// are restored together. The touch controls follow later, by the countdown in update.
void PlayGameScene::ReturnToGame(const std::string& /*data*/) {
    if (auto* interstitial = interstitialController.get())
        interstitial->onActionInterstitialShownEvent = nullptr;
    if (auto* host = ostrineManager.get())
        host->ResumeGame();
    SetMusicVolume(1);
    setPauseButtonVisible(true);
    // The delay keeps the touch that closed a dialog from reaching the game's controls as well.
    // What update then restores is the value in touchManagerEnabled.
    timeResumeTouchManager = kTouchReturnSeconds;
    if (auto* input = _inputController.get())
        input->isEnableUpdate = true;
    setSkipShowingAdOnResume(false);
    if (auto* rewind = dialogRewind.get())
        rewind->SetCooldownCircleVisibility(true);
    ApplyControllerLayout();
}

// Differs from ReturnToGame in what it leaves alone: it does not resume the console, set the music
// volume or clear the interstitial callback. A change to the shared steps belongs in both methods.
void PlayGameScene::ReturnToGameOnRewind(const std::string& /*data*/) {
    setPauseButtonVisible(true);
    timeResumeTouchManager = kTouchReturnSeconds;
    if (auto* input = _inputController.get())
        input->isEnableUpdate = true;
    setSkipShowingAdOnResume(false);
    if (auto* rewind = dialogRewind.get())
        rewind->SetCooldownCircleVisibility(true);
    ApplyControllerLayout();
}

void PlayGameScene::InterruptGame() {
    auto* host = ostrineManager.get();
    // A second call must stop here. The controls are already held off by then, and reading them
    // again would replace the remembered "on" with "off".
    if (!host || host->IsPauseGame())
        return;
    host->PauseGame();
    touchManagerEnabled = input::TouchControls::of(world()).enabled();
    timeResumeTouchManager = -1;
    holdTouchControls();
}

void PlayGameScene::holdTouchControls() {
    // Off, and not back on at a touch, until the return to the game brings them back as they were.
    input::TouchControls::of(world()).set(false, false);
}

// Asks before leaving, and the answer decides between three ways on. An under-age account is
// offered resume or quit, with no save; other accounts, and a game without an account service, are
// offered save or quit. The close button and the back key are enabled in both dialogs, so the
// question can be dismissed without choosing.
void PlayGameScene::ExitToMainMenu(const std::string& /*data*/) {
    auto* manager = GameManager();
    if (!manager)
        return;
    auto call = [this](void (PlayGameScene::*op)(const std::string&)) { return engine::bindRef(this, op); };
    auto* accounts = world().container().tryResolve<app::IAccountState>();
    if (accounts && accounts->IsUnderAge())
        manager->Dialogs().OpenYesNo({.title = text("_DIALOG_TITLE_EXIT_TO_MAIN_MENU"),
                                      .content = text("_DIALOG_CONTENT_EXIT_GAME"),
                                      .positiveButtonName = text("_AP_RESUME"),
                                      .negativeButtonName = text("_DIALOG_BUTTON_QUIT"),
                                      .onPositive = call(&PlayGameScene::_OnClickResume),
                                      .onNegative = call(&PlayGameScene::_OnClickCancel),
                                      .showCloseButton = true,
                                      .closeWithEscape = true});
    else
        manager->Dialogs().OpenYesNo({.title = text("_DIALOG_TITLE_EXIT_TO_MAIN_MENU"),
                                      .content = text("_DIALOG_CONTENT_EXIT_TO_MAIN_MENU"),
                                      .positiveButtonName = text("_DIALOG_BUTTON_SAVE_GAME"),
                                      .negativeButtonName = text("_DIALOG_BUTTON_QUIT"),
                                      .onPositive = call(&PlayGameScene::_OnClickSave),
                                      .onNegative = call(&PlayGameScene::_OnClickCancel),
                                      .showCloseButton = true,
                                      .closeWithEscape = true});
}

void PlayGameScene::_OnClickSave(const std::string& /*msg*/) {
    saveAndGoMainMenuWhenCompleted();
}

void PlayGameScene::_OnClickCancel(const std::string& /*msg*/) {
    // The pause menu is told to show no ads before the scene changes, as on the other ways out to
    // the main menu.
    if (auto* pause = dialogPause.get())
        pause->SetAllowShowAds(false);
    openMainMenu();
}

void PlayGameScene::_OnClickResume(const std::string& /*msg*/) {
    // Resuming goes through the menu and not straight to ReturnToGame, so that the menu itself
    // closes and raises its resume callback.
    if (auto* pause = dialogPause.get()) {
        pause->SetAllowShowAds(false);
        pause->OnResumeClicked();
    }
}

void PlayGameScene::openMainMenu() {
    // A SceneOpener on this object takes precedence; without one the world loads the scene
    // directly.
    if (auto* opener = object().getComponent<app::SceneOpener>())
        opener->OpenScene(kMainMenuScene);
    else
        world().loadScene(kMainMenuScene);
}

// The word "save" selects the save flow in DialogSaveLoad. goToMenu decides what follows the
// outcome: a message here, or leaving for the main menu. A dialog of another type stays open but
// gets no callbacks.
void PlayGameScene::openSaveDialog(bool goToMenu) {
    auto* opener = GameManager() ? GameManager()->DIALOG_OPENER() : nullptr;
    auto* dialog = opener ? opener->OpenDialog(saveLoadDialogTemplate, "save") : nullptr;
    if (!dialog) {
        engine::Log::warning("[Play] the save dialog did not open");
        return;
    }
    if (auto* saveLoad = dynamic_cast<DialogSaveLoad*>(dialog)) {
        saveLoad->onLoadingAdCanceled = engine::bindRef(this, &PlayGameScene::OnLoadingAdCanceled);
        saveLoad->onSaveCompleted = engine::bindRef(
            this, goToMenu ? &PlayGameScene::OnSaveCompletedAndGoMainMenu : &PlayGameScene::onSaveCompleted);
    }
}

void PlayGameScene::SaveAndCloseWhenCompleted() {
    openSaveDialog(false);
}

void PlayGameScene::saveAndGoMainMenuWhenCompleted() {
    openSaveDialog(true);
}

// Takes the outcome as a word in any letter case: "True" becomes "true" and shows the success
// message, "False" becomes "false" and shows the error. Another word closes the save dialog and
// shows no message.
void PlayGameScene::onSaveCompleted(const std::string& data) {
    CloseCurrentDialog("");
    auto* manager = GameManager();
    if (!manager)
        return;
    // Loading dialogs are closed before the message opens, so that it does not appear beneath one
    // of them.
    manager->CloseAllLoadingDialogs("onSaveCompleted");
    const std::string outcome = lower(data);
    if (outcome == "true") {
        dialogConfirmation = manager->Dialogs().OpenConfirmation(
            {.title = text("_SAVE_COMPLETE"),
             .content = text("_DIALOG_CONTENT_SIGNED_IN_SUCCESS"),
             .contentAnchor = engine::TextAnchor::UpperCenter,
             .onConfirm = engine::bindRef(this, &PlayGameScene::CheckAndShowRateUsDialog),
             .logFailures = true});
        if (auto* dialog = dialogConfirmation.get())
            dialog->ClosePreviousDialogs = true;
    } else if (outcome == "false") {
        dialogConfirmation =
            manager->Dialogs().OpenConfirmation({.title = text("_DIALOG_TITLE_SIGN_IN_ERROR"),
                                                 .content = text("_DIALOG_CONTENT_SAVE_SYNCING_ERROR"),
                                                 .contentAnchor = engine::TextAnchor::UpperCenter,
                                                 .logFailures = true});
    }
    setSkipShowingAdOnResume(true);
}

void PlayGameScene::OnSaveCompletedAndGoMainMenu(const std::string& data) {
    // A failed save keeps the player here, with the error, rather than leaving the game unsaved unseen.
    if (lower(data) == "false") {
        onSaveCompleted(data);
        return;
    }
    if (auto* pause = dialogPause.get())
        pause->SetAllowShowAds(false);
    openMainMenu();
}

void PlayGameScene::OnLoadingAdCanceled(const std::string& data) {
    if (auto* manager = GameManager())
        manager->CloseAllLoadingDialogs("OnLoadingAdCanceled");
    CheckAndShowRateUsDialog(data);
}

void PlayGameScene::CheckAndShowRateUsDialog(const std::string& /*data*/) {
    auto* manager = GameManager();
    // The game manager decides for the CloudSave placement whether to ask at all; when it says no,
    // the player sees nothing.
    if (!manager || !manager->ShouldShowRateUsDialog(app::RateUsPlacement::CloudSave))
        return;
    // One answer opens the store's review page, the other the feedback page of this scene; the
    // third action is left empty.
    manager->CreateRateUsDialog(engine::bindRef(manager, &app::GameManager::OpenAppStore_Review),
                                engine::bindRef(this, &PlayGameScene::OpenFeedbackDialog), nullptr);
}

void PlayGameScene::Options(const std::string& /*sender*/) {
    auto* opener = GameManager() ? GameManager()->DIALOG_OPENER() : nullptr;
    auto* dialog = opener
                       ? dynamic_cast<menus::DialogSettings*>(opener->OpenDialog(settingsDialogTemplate, ""))
                       : nullptr;
    if (!dialog)
        return;
    using SettingsType = app::EnumCollection::SettingsType;
    // A list filled beforehand is respected. The default is stored in the member, so later
    // openings show the same entries.
    if (enabledSettingTypeList.empty())
        enabledSettingTypeList = {SettingsType::GameCenter, SettingsType::GooglePlus, SettingsType::Invite,
                                  SettingsType::Music, SettingsType::ControlSettings};
    dialog->Preconfigure(this, nullptr, text("_OPTIONS_TITLE"), enabledSettingTypeList);
    dialog->onBtnFBInvitedClicked = engine::bindRef(this, &PlayGameScene::Invite_Social);
}

void PlayGameScene::ShareFB(const std::string& /*sender*/) {
    // Set before the checks below, so the flag is on even when there is no picture to share.
    // ReturnToGame clears it.
    setSkipShowingAdOnResume(true);
    auto* facebook = facebookManager();
    auto* host = ostrineManager.get();
    if (!facebook || !host || !host->emulator())
        return;
    const auto& frame = host->GetRawImgData();
    // The picture is copied before OnShare, which takes no arguments and so cannot be handed one.
    // The copy does not change when the console draws its next frame.
    facebook->tempData.assign(frame.begin(), frame.end());
    facebook->OnShare();
}

void PlayGameScene::Invite_Social(const std::string& /*sender*/) {
    setSkipShowingAdOnResume(true);
    if (auto* facebook = facebookManager())
        facebook->OnInvite();
}

// The "stay" answer of the two-button dialog from OnBtnBackClicK: that method paused the console
// alone, so resuming the console is enough.
void PlayGameScene::CloseDialog(const std::string& /*data*/) {
    if (auto* host = ostrineManager.get())
        host->ResumeGame();
}

// Shows the contact page inside the feedback panel. A missing network manager counts as offline,
// and offline or without a panel the player gets the no-internet dialog, whose retry runs this
// method again.
void PlayGameScene::OpenFeedbackDialog(const std::string& /*data*/) {
    auto* network = world().container().tryResolve<app::NetworkManager>();
    bool online = network && network->IsConnect();
    if (online && webviewFeedback) {
        webviewFeedback->setAsLastSibling();
        webviewFeedback->setActive(true);
        // Ads of the pause menu are held back while the page is open; OnCloseFeedbackDialog allows
        // them again.
        if (auto* pause = dialogPause.get())
            pause->SetAllowShowAds(false);
        if (auto* web = _webviewManager.get())
            web->Show(web->LinkContact(), {.showTopBar = true},
                      engine::bindRef(this, &PlayGameScene::OnCloseFeedbackDialog));
        // Turned on after Show; the web manager can switch it off through onEnableIconLoading,
        // which start connected to the same method.
        OnEnableIconLoading(true);
    } else if (auto* manager = GameManager()) {
        manager->Dialogs().OpenNoInternet(
            {.onTryAgain = engine::bindRef(this, &PlayGameScene::OpenFeedbackDialog),
             .closeWithEscape = true});
    }
    PlayInterfaceSound(app::SFX_ID::OPEN);
}

// Reached from the close button, the back key and the web manager, so it has to work when the
// panel is already hidden.
void PlayGameScene::OnCloseFeedbackDialog() {
    if (auto* panel = webviewFeedback.get())
        panel->setActive(false);
    OnEnableIconLoading(false);
    PlayInterfaceSound(app::SFX_ID::CLOSE);
    if (auto* pause = dialogPause.get())
        pause->SetAllowShowAds(true);
}

void PlayGameScene::OnEnableIconLoading(bool status) {
    if (auto* icon = webViewIconLoading.get())
        icon->setActive(status);
}

int PlayGameScene::GetTessaroHighScore() {
    auto* host = ostrineManager.get();
    return host ? host->GetLocalTessaroHighScore() : 0;
}

void PlayGameScene::SetFPSIndicatorStatus(bool enabled) {
    if (auto* area = fpsDebugArea.get())
        area->setActive(enabled);
    // The choice is stored as 1 or 0 even when the scene has no indicator area.
    world().prefs().setInt(KEY_SHOW_FPS, enabled ? 1 : 0);
}

void PlayGameScene::OnBtnBackClicK() {
    if (auto* host = ostrineManager.get())
        host->PauseGame();
    auto* opener = GameManager() ? GameManager()->DIALOG_OPENER() : nullptr;
    auto* dialog = opener
                       ? dynamic_cast<app::Dialog2Buttons*>(opener->OpenDialog(twoButtonsDialogTemplate, ""))
                       : nullptr;
    if (!dialog)
        return;
    // The dialog may outlive the scene, so its actions hold a reference that is tested at the call
    // instead of a bare pointer.
    engine::Ref<PlayGameScene> self(this);
    dialog->positiveAction = [self](const std::string& data) {
        if (auto* scene = self.get())
            scene->ExitToMainMenu(data);
    };
    dialog->negativeAction = [self](const std::string& data) {
        if (auto* scene = self.get())
            scene->CloseDialog(data);
    };
}

void PlayGameScene::OnBtnEmailClicked() {
    if (auto* opener = GameManager() ? GameManager()->DIALOG_OPENER() : nullptr)
        opener->OpenDialog(emailDialogTemplate, "");
}

void PlayGameScene::OnButtonSaveCompletePressed(const std::string& data) {
    if (auto* dialog = dialogConfirmation.get())
        CloseAllDialog(dialog, "");
    CheckAndShowRateUsDialog(data);
}

void PlayGameScene::OnRewindButtonTutorialComplete() {
    if (auto* navigation = app::IMenuNavigation::Current())
        navigation->SetNewStateName(&object());
}

void PlayGameScene::SendMultiplayerOnlineEventInternal(MenuEvent event) {
    if (auto* handler = ostrineMultiEventHandle.get())
        handler->SendRequest(event);
}

// Going to the background opens the pause menu first, so that the player comes back to a paused
// game, then tells the relay and at last the console. Coming back informs the relay and the
// console but leaves the menu open for the player to close.
void PlayGameScene::onApplicationPause(bool paused) {
    if (paused) {
        OnSettingButtonClicked();
        if (IsOnline())
            SendMultiplayerOnlineEventInternal(MenuEvent::ON_ENTER_BACKGROUND);
        if (auto* host = ostrineManager.get())
            host->OnEnterBackGround();
    } else {
        if (IsOnline())
            SendMultiplayerOnlineEventInternal(MenuEvent::ON_ENTER_FOREGROUND);
        if (auto* host = ostrineManager.get())
            host->OnEnterForeGround();
    }
}

void PlayGameScene::onDisable() {
    // A loaded slot's cheat flag belongs to its session; the next game starts clean.
    if (auto* slots = saves::GameSave::Instance())
        slots->CheatEnabled = false;
    // The callback is dropped so that a banner which loads later does not call into a disabled
    // scene.
    if (auto* banner = bannerController.get())
        banner->onActionBannerLoadedEvent = nullptr;
}

void PlayGameScene::onDestroy() {
    touchManagerEnabled = false;
    input::TouchControls::of(world()).setEnabled(false);
    // Undoes the kNeverSleep set in start, which would otherwise keep the screen on in the menus
    // too.
    world().application().setSleepTimeout(engine::Application::kSleepSystemSetting);
    UnregisterMultiplayer();
    if (auto* banner = bannerController.get())
        banner->DestroyBanner();
}

void PlayGameScene::FindAdControllers() {
    // Controllers that are already set are kept, so enabling the scene again repeats the search
    // for the missing ones alone.
    if (!interstitialController)
        interstitialController = object().getComponent<engagement::InterstitialAdController>();
    if (!rewardedVideoController)
        rewardedVideoController = object().getComponent<engagement::RewardedVideoAdController>();
    if (!bannerController)
        bannerController = object().getComponent<engagement::BannerAdController>();
}

void PlayGameScene::RegisterMultiplayer() {
    auto* match = multiplayer::MultiplayerManager::Instance();
    if (!match)
        return;
    // The handler must exist before the listeners are added, because both callbacks carry its
    // address.
    ostrineMultiEventHandle = std::make_unique<OstrineMultiEventHandle>(match);
    using multiplayer::MultiEvent;
    match->addListeners(
        ostrineMultiEventHandle->connectionCallback(),
        {MultiEvent::CONNECTING, MultiEvent::CONNECTION_SUCCESS, MultiEvent::CONNECTION_FAILED,
         MultiEvent::CONNECTION_LOST, MultiEvent::LOGIN_FAILED, MultiEvent::STATUS_CHANGED});
    // Pauses, resumes and departures go to the second callback. The two event lists do not
    // overlap, so an event reaches one of the two methods.
    match->addListeners(ostrineMultiEventHandle->interruptionCallback(),
                        {MultiEvent::PLAYER_PAUSED, MultiEvent::PLAYER_RESUMED, MultiEvent::PLAYER_LEAVE});
}

void PlayGameScene::UnregisterMultiplayer() {
    if (!ostrineMultiEventHandle)
        return;
    // Listeners go before the handler is destroyed; the other order would leave the manager with
    // callbacks to a dead object. The manager may be gone already, and then just the handler is
    // released.
    if (auto* match = multiplayer::MultiplayerManager::Instance()) {
        match->removeListener(ostrineMultiEventHandle->connectionCallback());
        match->removeListener(ostrineMultiEventHandle->interruptionCallback());
    }
    ostrineMultiEventHandle.reset();
}

void PlayGameScene::OnQuitMultiplayer(const std::string& /*data*/) {
    auto* manager = GameManager();
    // A local match tells the other side through the console. Any other mode takes the relay path,
    // where a missing handler makes the request do nothing.
    if (manager && manager->ModePlay() == app::PlayingMode::Multiplayer_Local) {
        if (auto* host = ostrineManager.get())
            host->SendQuitMessage();
    } else {
        SendMultiplayerOnlineEventInternal(MenuEvent::ON_BACK_TO_MAINMENU);
    }
    if (auto* pause = dialogPause.get())
        pause->SetAllowShowAds(false);
    openMainMenu();
}

void PlayGameScene::ClientReconnect(const std::string& /*data*/) {
    if (auto* host = ostrineManager.get())
        host->ClientReconnect();
}

void PlayGameScene::ShowWaitingDialog(const std::string& customData,
                                      std::function<void(const std::string&)> onQuit, bool enableTimeOut,
                                      int seconds) {
    // Counts from 1, the number of the try now being made.
    showWaitingDialogTry(customData, std::move(onQuit), enableTimeOut, seconds, 1);
}

void PlayGameScene::showWaitingDialogTry(const std::string& customData,
                                         std::function<void(const std::string&)> onQuit, bool enableTimeOut,
                                         int seconds, int attempt) {
    auto* host = ostrineManager.get();
    // An open pause menu gives way first. Its resume sets the console going, and the waiting
    // dialog pauses it again once it has opened.
    if (host && host->IsPauseGame() && dialogPause)
        dialogPause->OnResumeClicked();
    touchManagerEnabled = input::TouchControls::of(world()).enabled();
    auto* opener = GameManager() ? GameManager()->DIALOG_OPENER() : nullptr;
    auto* dialog = opener ? dynamic_cast<multiplayer::DialogWaitingMult*>(opener->OpenDialog(
                                waitingDialogTemplate,
                                multiplayer::DialogWaitingMult::PauseDocument(enableTimeOut, seconds)))
                          : nullptr;
    if (!dialog) {
        // With a limit of 3, for example, tries 1 and 2 each schedule another and try 3 logs the
        // error and stops.
        if (attempt >= kMostRetries) {
            engine::Log::error("[Play] the waiting dialog did not open after " + std::to_string(attempt) +
                               " tries");
            return;
        }
        CallActionDelay(
            engine::bindRef(this,
                            [customData, onQuit, enableTimeOut, seconds, attempt](PlayGameScene& scene) {
                                // The arguments are captured by value because the delayed call
                                // runs long after this method has returned.
                                scene.showWaitingDialogTry(customData, onQuit, enableTimeOut, seconds,
                                                           attempt + 1);
                            }),
            kRetrySeconds);
        return;
    }
    dialogWaitingMult = dialog;
    if (host)
        host->PauseGame();
    holdTouchControls();
    // Without a quit action from the caller, quitting goes through OnQuitMultiplayer, which
    // handles local and online matches.
    if (onQuit)
        dialog->OnQuitClickCB = onQuit;
    else
        dialog->OnQuitClickCB = engine::bindRef(this, &PlayGameScene::OnQuitMultiplayer);
}

// Closes the pause menu and the waiting dialog that this scene keeps track of. It is not the
// overload with a string, which works on the dialog stack; CloseWaitingDialog needs both.
void PlayGameScene::CloseAllDialog() {
    auto* host = ostrineManager.get();
    if (host && host->State() == emulation::ConsoleState::Pausing) {
        if (auto* pause = dialogPause.get())
            pause->OnCloseClicked(std::string(app::BaseGameDialog::NO_SFX));
        // Resumes the console here as well, so it runs on even if dialogPause is empty.
        host->ResumeGame();
    }
    if (auto* waiting = dialogWaitingMult.get()) {
        waiting->FinishWaiting();
        // The reference is cleared so that ShowWaitingDialogWithCode opens a new dialog next time
        // and does not try to change the finished one.
        dialogWaitingMult.reset();
    }
}

// The pause menu gives way to a waiting dialog: it resumes (the waiting dialog pauses the game itself)
// and the touch controls stay off.
void PlayGameScene::LeavePauseMenuForWaiting() {
    auto* host = ostrineManager.get();
    if (host && host->IsPauseGame()) {
        // Has to come before OnResumeClicked. The resume starts the countdown in update, which
        // then applies this value: with false the controls stay off under the waiting dialog, with
        // true they would come on during the wait.
        touchManagerEnabled = false;
        if (auto* pause = dialogPause.get())
            pause->OnResumeClicked();
    }
}

// A new waiting dialog with its state document; the game pauses under it and the touch controls are held.
multiplayer::DialogWaitingMult* PlayGameScene::OpenWaitingDialog(const std::string& document) {
    auto* opener = GameManager() ? GameManager()->DIALOG_OPENER() : nullptr;
    auto* dialog = opener ? dynamic_cast<multiplayer::DialogWaitingMult*>(
                                opener->OpenDialog(waitingDialogTemplate, document))
                          : nullptr;
    // On failure the console and the touch controls are left untouched, and the callers return
    // without setting callbacks.
    if (!dialog)
        return nullptr;
    dialogWaitingMult = dialog;
    if (auto* host = ostrineManager.get())
        host->PauseGame();
    holdTouchControls();
    return dialog;
}

void PlayGameScene::ShowWaitingDialogWithCode(const std::string& customData,
                                              std::function<void(const std::string&)> func, bool encode,
                                              bool enableTimeOut, int seconds) {
    LeavePauseMenuForWaiting();
    auto* dialog = dialogWaitingMult.get();
    // A waiting dialog that is already open is changed in place, keeping its place on screen;
    // otherwise a new one is opened with the same values in its document.
    if (dialog)
        dialog->ChangetoWaitingDialog(customData, encode, enableTimeOut, seconds);
    else
        dialog = OpenWaitingDialog(
            multiplayer::DialogWaitingMult::WaitingDocument(customData, encode, enableTimeOut, seconds));
    if (!dialog)
        return;
    // Set in both cases, so a dialog that was reused does not keep the quit action of its earlier
    // state.
    dialog->OnQuitServerClickCB =
        func ? std::move(func) : engine::bindRef(this, &PlayGameScene::OnQuitMultiplayer);
}

// Opens a dialog in the INTERRUPT state without looking for one already open, so a caller that may
// have one should call CloseAllDialog first, as the match handler does. An empty action falls back
// to ClientReconnect for retry and OnQuitMultiplayer for quit.
void PlayGameScene::ShowWaitingDialogWithRetry(const std::string& /*customData*/,
                                               std::function<void(const std::string&)> funcQuit,
                                               std::function<void(const std::string&)> funcRetry) {
    LeavePauseMenuForWaiting();
    auto* dialog =
        OpenWaitingDialog(multiplayer::DialogWaitingMult::DataOf(multiplayer::DIALOGWAITINSTATE::INTERRUPT));
    if (!dialog)
        return;
    dialog->OnRetryClickCB =
        funcRetry ? std::move(funcRetry) : engine::bindRef(this, &PlayGameScene::ClientReconnect);
    dialog->OnQuitServerClickCB =
        funcQuit ? std::move(funcQuit) : engine::bindRef(this, &PlayGameScene::OnQuitMultiplayer);
}

void PlayGameScene::CloseWaitingDialog(const std::string& /*customData*/) {
    auto* waiting = dialogWaitingMult.get();
    // Without a waiting dialog nothing at all is restored, so a repeated "ready" from the relay
    // does not disturb a running game or an open pause menu.
    if (!waiting)
        return;
    waiting->FinishWaiting();
    dialogWaitingMult.reset();
    timeResumeTouchManager = kTouchReturnSeconds;
    // Overrides the "off" that LeavePauseMenuForWaiting may have stored; without this the
    // countdown would end with the controls still disabled.
    touchManagerEnabled = true;
    if (auto* input = _inputController.get())
        input->isEnableUpdate = true;
    if (!DialogStack().empty()) {
        // The first call empties the dialog stack; the second deals with a console that is still
        // pausing under the pause menu.
        CloseAllDialog("true");
        CloseAllDialog();
    }
    ApplyControllerLayout();
    ReturnToGame("");
}

// Holds the game and asks whether to leave it. Quit calls leave, with the game still held; resume
// returns to the game and then calls stay. When the question cannot be asked, stay is called, so a
// caller waiting for an answer gets one. Both functions must be non-empty.
void PlayGameScene::AskToLeaveGame(std::function<void()> leave, std::function<void()> stay) {
    auto* manager = GameManager();
    if (!manager) {
        stay();
        return;
    }
    // Done before the dialog opens, so the game does not run on behind the question. In a game
    // already paused this changes nothing.
    InterruptGame();
    auto* dialog = manager->Dialogs().OpenYesNo(
        {.title = text("_DIALOG_TITLE_EXIT_TO_MAIN_MENU"),
         .content = text("_DIALOG_CONTENT_LEAVE_GAME_TO_JOIN"),
         .positiveButtonName = text("_AP_RESUME"),
         .negativeButtonName = text("_DIALOG_BUTTON_QUIT"),
         .onPositive = engine::bindRef(this,
                                       [stay](PlayGameScene& scene, const std::string&) {
                                           scene.ReturnToGame("");
                                           stay();
                                       }),
         .onNegative = [leave](const std::string&) { leave(); }});
    if (!dialog) {
        // Takes back the InterruptGame above, since no button will be there to do it.
        ReturnToGame("");
        stay();
    }
}

void PlayGameScene::ShowWrongRomNameDialog(const std::string& customData) {
    showWrongRomTry(customData, 1);
}

// Shows the wrong-ROM state, in the waiting dialog already open or else in a new one, with the
// same limited retries as showWaitingDialogTry. customData is just passed along to the next try.
void PlayGameScene::showWrongRomTry(const std::string& customData, int attempt) {
    auto* host = ostrineManager.get();
    if (host && host->IsPauseGame()) {
        // Stored before the resume, so that the countdown it starts leaves the touch controls off.
        touchManagerEnabled = false;
        if (dialogPause)
            dialogPause->OnResumeClicked();
    }
    if (auto* waiting = dialogWaitingMult.get()) {
        waiting->SetCurrentStateDialog(multiplayer::DIALOGWAITINSTATE::WRONGROM);
    } else {
        auto* opener = GameManager() ? GameManager()->DIALOG_OPENER() : nullptr;
        auto* dialog = opener ? dynamic_cast<multiplayer::DialogWaitingMult*>(
                                    opener->OpenDialog(waitingDialogTemplate, R"({"state":"WrongRom"})"))
                              : nullptr;
        if (!dialog) {
            if (attempt >= kMostRetries) {
                engine::Log::error("[Play] the wrong-ROM dialog did not open after " +
                                   std::to_string(attempt) + " tries");
                return;
            }
            CallActionDelay(engine::bindRef(this,
                                            [customData, attempt](PlayGameScene& scene) {
                                                scene.showWrongRomTry(customData, attempt + 1);
                                            }),
                            kRetrySeconds);
            return;
        }
        dialogWaitingMult = dialog;
        if (host)
            host->PauseGame();
        holdTouchControls();
    }
    // Both branches above leave dialogWaitingMult set, and the failed ones have returned, so it is
    // used without a test.
    dialogWaitingMult->OnQuitClickCB = engine::bindRef(this, &PlayGameScene::OnQuitMultiplayer);
}

void PlayGameScene::RegisterTemplateType() {
    // The entries are strings of their own: renaming a member does not rename its entry, and
    // templates that use the name depend on it staying the same.
    engine::ComponentTypes::define<PlayGameScene>("PlayGameScene")
        .inherits<BaseGameScene>()
        .field("btnPauseImage", &PlayGameScene::btnPauseImage)
        .field("ostrineManager", &PlayGameScene::ostrineManager)
        .field("fpsDebugArea", &PlayGameScene::fpsDebugArea)
        .field("webviewFeedback", &PlayGameScene::webviewFeedback)
        .field("webViewIconLoading", &PlayGameScene::webViewIconLoading)
        .field("dialogRewind", &PlayGameScene::dialogRewind)
        .method("OnSettingButtonClicked", &PlayGameScene::OnSettingButtonClicked)
        .method("OnBtnBackClicK", &PlayGameScene::OnBtnBackClicK)
        .method("OnBtnEmailClicked", &PlayGameScene::OnBtnEmailClicked)
        .method("OnCloseFeedbackDialog", &PlayGameScene::OnCloseFeedbackDialog);
}

}  // namespace play
