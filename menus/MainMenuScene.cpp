/*
 * Runs the main menu: its start-up, its per-frame polling, its buttons and the way into a game.
 * Start finishes the setup unless a forced update is pending; update then watches input, age
 * policy and news. The start button can pass through a reconnect prompt, a rate-us prompt and a
 * check for saves before StartOstrine opens the loading scene, and a step with nothing to ask is
 * skipped. The flag lockAllButtons keeps a second press from starting a second action and is
 * cleared after a delay. Services come from the container and may be absent, so they are tested
 * before use.
 */
#include "menus/MainMenuScene.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "account/AccountManager.h"
#include "account/FacebookManager.h"
#include "account/ServicesManager.h"
#include "app/CoreBindings.h"
#include "app/Dialog2Buttons.h"
#include "app/DialogConfirmation.h"
#include "app/DialogLoading.h"
#include "app/DialogOpener.h"
#include "app/EventManager.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "app/ISceneController.h"
#include "app/NetworkManager.h"
#include "app/SceneOpener.h"
#include "backend/OstrineSDK.h"
#include "consent/AgeGatePolicy.h"
#include "consent/UserAge.h"
#include "engagement/DialogSubscribeNews.h"
#include "engagement/ads/AdsManager.h"
#include "engagement/ads/BannerAdController.h"
#include "engagement/ads/InterstitialAdController.h"
#include "engagement/analytics/AnalyticsManager.h"
#include "engagement/notifications/FirebaseManager.h"
#include "engagement/notifications/PushNotificationManager.h"
#include "engagement/web/WebviewManager.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/RectTransform.h"
#include "input/runtime/GameInputController.h"
#include "menus/DialogSettings.h"
#include "menus/GameSceneComponent.h"
#include "saves/GameSave.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/OstrineDebug.h"

namespace menus {

namespace {

std::string text(const char* key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

account::AccountManager* accounts() {
    return account::AccountManager::Instance();
}

// Without an account manager the user counts as not under age.
bool underAge() {
    auto* manager = accounts();
    return manager && manager->IsUnderAge();
}

// The pad's cancel button in the standard layout.
constexpr int kPadCancelButton = 1;

}  // namespace

// Casts each number from 0 up to and including SendMessage, so the list is complete only while the
// enum's values run without gaps and SendMessage is the last. A value added after it would be left
// out.
std::vector<MainMenuScene::SettingsType> MainMenuScene::AllSettingsTypes() {
    std::vector<SettingsType> all;
    for (int v = 0; v <= static_cast<int>(SettingsType::SendMessage); ++v)
        all.push_back(static_cast<SettingsType>(v));
    return all;
}

// Picks the code after the stored one and wraps at the end: with codes us, eu, jp and jp stored,
// the index is (2 + 1) % 3 = 0, which gives us. A stored code that is not in the list, such as the
// empty default, gives the first one. An empty list gives "none", which ChangeRomLanguage ignores.
std::string MainMenuScene::NextRomLanguage(const std::vector<std::string>& codes, const std::string& stored) {
    if (codes.empty())
        return "none";
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == stored)
            return codes[(i + 1) % codes.size()];
    return codes.front();
}

// Percent-encodes an address byte by byte, so "a.b@c" becomes "a%2Eb%40c". The bytes are read as
// unsigned because isalnum is undefined for negative values, which a plain char can hold for
// non-ASCII text.
std::string MainMenuScene::EscapeMailAddress(const std::string& address) {
    std::string out;
    for (unsigned char c : address) {
        bool unreserved = std::isalnum(c) || c == '-' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            // "." is unreserved in a URL but goes as "%2E" too: the provider's path would end at it.
            char hex[4];
            // The buffer fits exactly: a percent sign, two hex digits and the terminating zero.
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// These services are optional: tryResolve may leave a member empty, so each use has to test it
// first.
void MainMenuScene::inject(engine::Container& container) {
    BaseGameScene::inject(container);
    inputController_ = container.tryResolve<input::GameInputController>();
    analytics_ = container.tryResolve<engagement::AnalyticsManager>();
    ads_ = container.tryResolve<engagement::AdsManager>();
    webviews_ = container.tryResolve<engagement::WebviewManager>();
    messaging_ = container.tryResolve<engagement::FirebaseManager>();
}

void MainMenuScene::onEnable() {
    // Game input stays off while the menu is being set up; start turns it on again as its last
    // step. When a forced update stops start early, it remains off.
    if (auto* input = inputController_.get())
        input->setEnabled(false);
    timeUpdateAlert = world().time().time + kFirstNewsPollDelay;
    // The manager needs this pointer early, because dialogs such as DialogStartGame reach the menu
    // through it.
    if (auto* manager = GameManager())
        manager->SetMainMenuScene(this);
}

void MainMenuScene::onDisable() {
    DestroyBanner();
}

void MainMenuScene::DestroyBanner() {
    if (auto* banner = object().getComponent<engagement::BannerAdController>()) {
        // The listener is removed first, so that a banner which finishes loading late no longer
        // calls back into the menu.
        banner->onActionBannerLoadedEvent = nullptr;
        banner->DestroyBanner();
    }
}

// The stored flag defaults to 0, so without the entry no update is forced. Both start and update
// ask this.
bool MainMenuScene::ForcedUpdatePending() const {
    return world().prefs().getInt(app::GameConfigs::KEY_IS_NEW_VERSION_AVAILABLE, 0) == 1;
}

bool MainMenuScene::Online() const {
    auto* network = app::NetworkManager::Instance();
    return network && network->IsConnect();
}

void MainMenuScene::start() {
    if (auto* manager = GameManager())
        manager->SetMainMenuScene(this);
    // Publishes the canvas scale for code that works outside this canvas.
    if (auto* canvas = object().getComponent<engine::Canvas>())
        app::GameConfigs::scaleFactor() = canvas->scaleFactor();
    updateUI();
    if (auto* back = goBackButtonOnScene.get())
        back->setActive(false);
    // A forced update ends the setup here: no ads, alerts, topics or game input follow. The flag
    // is tested so that the update routine is not started a second time.
    if (ForcedUpdatePending()) {
        if (!isCallingShowDialogUpdate)
            startRoutine(ShowDialogUpdateNewVersion());
        return;
    }
    auto* ads = ads_.get();
    if (app::GameConfigs::FirstLaunch() || (ads && !ads->IsAdsManagerInited()))
        startRoutine(InitialiseAds());
    GameSceneComponent::EnsureFor(*this).UpdateLeaderboardButton();
    RefreshAlert();
    // The baseline for update, which refreshes the leaderboard button only when this value
    // changes.
    isLastSocialAvailable = consent::AgeGatePolicy::IsSocialNetworksAvailable();
    // Looks up the page area and the loading icon by child name, and only where the reference has
    // not been set already.
    if (webviewNews) {
        if (!webViewRectTrans)
            if (auto* page = webviewNews->findChild("NewsWebview"))
                webViewRectTrans = engine::RectTransform::find(*page);
        if (!webViewIconLoading)
            webViewIconLoading = webviewNews->findChild("IconLoading");
    }
    if (auto* pages = webviews_.get())
        pages->onEnableIconLoading = engine::bindRef(this, &MainMenuScene::OnEnableIconLoading);
    startRoutine(WaitThenLoadAllAds());
    UpdateSignUpButtonVisibility();
    // Topics are subscribed only while the user has notifications enabled.
    if (auto* messaging = messaging_.get();
        messaging && engagement::PushNotificationManager::IsNotificationEnabled())
        messaging->SubscribeTopics();
    world().application().setSleepTimeout(engine::Application::kNeverSleep);
    // The event is raised after a delay rather than here, so it does not fire in the middle of the
    // setup.
    invoke(engine::bindRef(this, &MainMenuScene::TriggerEventDeeplinking), kJoinEventDelay);
    if (auto* input = inputController_.get()) {
        input->setEnabled(true);
        input->isEnableUpdate = true;
    }
}

// Shrinks the buttons on screens narrower than kNarrowAspect and moves B and C apart. The shift is
// added to the current position, so a second call would move them again; start calls this once.
void MainMenuScene::updateUI() {
    auto& info = world().application().info();
    const int w = info.screenWidth, h = info.screenHeight;
    // The height is tested before it is used as a divisor.
    if (h <= 0 || static_cast<float>(w) / static_cast<float>(h) >= kNarrowAspect)
        return;
    for (auto* button : {go_btnA.get(), go_btnB.get(), go_btnC.get(), go_btnD.get(), go_btnStart.get()})
        if (button)
            button->object().localScale = {kNarrowScale, kNarrowScale, 1};
    // The products are divided as integers, so the shifts are whole numbers scaled from a 1136 by
    // 640 layout. For a screen of 1024 by 768, dx is 30720 / 1136 = 27 and dy is 7680 / 640 = 12.
    const float dx = static_cast<float>(w * 30 / 1136), dy = static_cast<float>(h * 10 / 640);
    if (auto* b = go_btnB.get())
        b->setAnchoredPosition(b->anchoredPosition() + engine::Vector2{-dx, -dy});
    if (auto* c = go_btnC.get())
        c->setAnchoredPosition(c->anchoredPosition() + engine::Vector2{dx, -dy});
}

// Waits, frame by frame, until the cross promotion has either loaded or been marked as not
// completed. The ads manager is tested again afterwards, because it may have been initialised
// during the wait.
engine::Routine MainMenuScene::InitialiseAds() {
    while (!app::GameConfigs::isLoadedCrossPromo() && !app::GameConfigs::isNotCompletedCrossPromo())
        co_await engine::nextFrame();
    if (auto* ads = ads_.get(); ads && !ads->IsAdsManagerInited())
        ads->InitAndPreload();
}

engine::Routine MainMenuScene::WaitThenLoadAllAds() {
    // It would wait here while a silent sign-in runs without a current scene; the run's sign-in comes with
    // the game service.
    if (app::GameConfigs::FirstLaunch()) {
        // The first-launch flag is cleared only after this delay, so start and other code that
        // runs in the meantime still see a first launch.
        co_await engine::waitSeconds(kFirstLaunchDelay);
        app::GameConfigs::SetFirstLaunch(false);
        // The flags follow the stored age: a child's stay off.
        consent::AgeGatePolicy::SetUserPolicyByAge(consent::StoredUserAge());
        co_return;
    }
    if (Online())
        co_return;
    auto* network = app::NetworkManager::Instance();
    if (!network)
        co_return;
    // The network manager reports offline, so a probe with a time limit gets the last word before
    // the user is told.
    network->CheckConnection(engine::bindRef(this,
                                             [](MainMenuScene& menu, bool answered) {
                                                 // The state is read again here, because the
                                                 // connection may have come up while the probe was
                                                 // running. Only a failed probe with the manager
                                                 // still offline opens the message.
                                                 if (answered || menu.Online())
                                                     return;
                                                 if (auto* manager = menu.GameManager())
                                                     manager->Dialogs().OpenConfirmation({
                                                         .title = text("_BOOT_NO_INTERNET_TITLE"),
                                                         .content = text("_BOOT_NO_INTERNET_BODY"),
                                                         .contentAnchor = engine::TextAnchor::UpperCenter,
                                                     });
                                             }),
                             kBootProbeTimeout);
}

bool MainMenuScene::BackPressedThisFrame() const {
    if (engine::Input::getKeyDown(engine::KeyCode::Escape))
        return true;
    // The button number means cancel only in the standard layout, so other pads are passed over.
    for (const auto& pad : engine::Input::controllers())
        if (pad.hasStandardLayout() && pad.wasButtonPressed(kPadCancelButton))
            return true;
    return false;
}

void MainMenuScene::update() {
    BaseGameScene::update();
    // Tested on every frame, so an update that becomes mandatory while the menu is open is caught
    // too; the flag keeps the routine from being started again.
    if (ForcedUpdatePending() && !isCallingShowDialogUpdate)
        startRoutine(ShowDialogUpdateNewVersion());
    if (BackPressedThisFrame())
        OnBackButtonPressed();
    // Tab steps to the next ROM language. The stored code is read back each time, so repeated
    // presses walk through the whole list.
    if (engine::Input::getKeyDown(engine::KeyCode::Tab))
        ChangeRomLanguage(NextRomLanguage(app::GameConfigs::romLanguages(),
                                          world().prefs().getString(key_rom_language, "")));
    bool social = consent::AgeGatePolicy::IsSocialNetworksAvailable();
    // The button is touched only when the policy's answer changes, for example after the user has
    // changed the stored age.
    if (social != isLastSocialAvailable) {
        GameSceneComponent::EnsureFor(*this).UpdateLeaderboardButton();
        isLastSocialAvailable = social;
    }
    PollNews();
    RefreshAlert();
}

void MainMenuScene::PollNews() {
    auto* accounts = account::AccountManager::Instance();
    // While offline the due time stays in the past, so the first frame back online polls at once.
    if (!accounts || world().time().time < timeUpdateAlert || !Online())
        return;
    // The next poll is scheduled before the request goes out; otherwise the following frames would
    // each send another one.
    timeUpdateAlert = world().time().time + kNewsPollSeconds;
    accounts->LoadNewsUpdate();
}

void MainMenuScene::onApplicationPause(bool paused) {
    if (paused)
        HideNativeBanner();
    else
        ShowNativeBanner();
}

// ---- Foreground and background ----

std::vector<engine::Behaviour*> MainMenuScene::MenuSelectables() {
    // Collects the menu's own selectables by walking from each one up to the scene object. The
    // walk stops at the first parent that is a dialog or the web-view container, and such a
    // selectable is left out, so the two methods below do not change widgets of open dialogs.
    std::vector<engine::Behaviour*> found;
    for (auto* selectable : object().getComponentsInChildren<engine::Selectable>(true)) {
        // The web-view container lies over the dialogs that open pages in it: its close button stays live.
        bool inDialog = false;
        for (auto* o = &selectable->object(); o && o != &object() && !inDialog; o = o->parent())
            inDialog = o->getComponent<app::BaseGameDialog>() != nullptr || o == webviewNews.get();
        if (!inDialog)
            found.push_back(selectable);
    }
    return found;
}

void MainMenuScene::OnBecomeForeground() {
    // The buttons take input again before the base hands the menu to the pad's navigation, which picks
    // its default among the enabled ones.
    for (auto* selectable : MenuSelectables())
        selectable->setEnabled(true);
    BaseGameScene::OnBecomeForeground();
    HideNativeBanner();
}

void MainMenuScene::OnBecomeBackground() {
    // The base runs before the buttons are disabled, the reverse of the order used when the menu
    // comes to the foreground.
    BaseGameScene::OnBecomeBackground();
    HideNativeBanner();
    for (auto* selectable : MenuSelectables())
        if (static_cast<engine::Selectable*>(selectable)->interactable())
            selectable->setEnabled(false);
}

// ---- The start road ----

void MainMenuScene::ReleaseLockAfter(float seconds) {
    CallActionDelay(engine::bindRef(this, [](MainMenuScene& menu) { menu.lockAllButtons = false; }), seconds);
}

// The order of the questions matters: a local save waiting for a reconnect is asked about first,
// and only without one may the rate-us prompt appear. If neither applies, the game phase begins
// directly.
void MainMenuScene::OnBtnStartClicked() {
    if (lockAllButtons)
        return;
    app::GameConfigs::isLoadedLogo() = false;
    lockAllButtons = true;
    if (auto* analytics = analytics_.get())
        analytics->EmulationBoot();
    auto* manager = accounts();
    if (manager && manager->HasLocalSaveForReconnect())
        ShowReconnectPrompt();
    else if (!ShowRateUsPrompt())
        GoToActionPhase("");
    PlayInterfaceSound(app::SFX_ID::SELECT);
    // The release is scheduled whichever way was taken, so the buttons work again if the user
    // closes a prompt without an answer.
    ReleaseLockAfter(kButtonLockSeconds);
}

void MainMenuScene::ShowReconnectPrompt() {
    auto* manager = GameManager();
    if (!manager)
        return;
    manager->Dialogs().OpenYesNo({
        .title = text("_DIALOG_TITLE_HAVE_LOCAL_SAVE_NO_INTERNET"),
        .content = text("_DIALOG_CONTENT_HAVE_LOCAL_SAVE_NO_INTERNET"),
        .positiveButtonName = text("_DIALOG_BUTTON_RESUME"),
        .negativeButtonName = text("_DIALOG_BUTTON_START_OVER"),
        .onPositive = engine::bindRef(this, &MainMenuScene::ResumeLocalSave),
        .onNegative = engine::bindRef(this, &MainMenuScene::StartOver),
        .onClose = [](const std::string&) {},
        .showCloseButton = true,
        .closeWithEscape = true,
    });
}

// True means that the prompt is open and its answer will carry on to the game; false tells the
// caller to go on itself.
bool MainMenuScene::ShowRateUsPrompt() {
    auto* manager = GameManager();
    if (!manager || !manager->ShouldShowRateUsDialog(app::RateUsPlacement::MainMenu))
        return false;
    // The back key closes the prompt with a close word, which runs both its pop action and its close
    // action: the first answer goes on to the game, any other is dropped.
    auto answered = std::make_shared<bool>(false);
    // Wraps an answer method so that it runs only if no other answer has run yet. The flag is
    // shared by pointer because the callbacks are called after this method has returned.
    auto once = [this, answered](void (MainMenuScene::*answer)(const std::string&)) {
        return engine::bindRef(this, [answered, answer](MainMenuScene& menu, const std::string& d) {
            if (std::exchange(*answered, true))
                return;
            (menu.*answer)(d);
        });
    };
    auto* dialog = manager->CreateRateUsDialog(once(&MainMenuScene::OpenAppStoreAndStartOstrine),
                                               once(&MainMenuScene::OpenFeedbackDialog),
                                               once(&MainMenuScene::GoToActionPhase));
    if (!dialog)
        return false;
    // Closing the dialog by the pop action counts as an answer as well, and goes on to the game
    // with its own data word.
    dialog->onClosePopDialogAction =
        engine::bindRef(this, [answered](MainMenuScene& menu, engine::SceneObject& sender) {
            if (!std::exchange(*answered, true))
                menu.CloseRateUsDialog(sender);
        });
    return true;
}

// The last fork before a game: without saves a new game starts at once, otherwise the start-game
// dialog offers the choice. The data word is handed to that dialog; StartNewGame ignores it.
void MainMenuScene::GoToActionPhase(const std::string& data) {
    auto* saves = saves::GameSave::Instance();
    if (!saves || saves->CountSave() <= 0) {
        StartNewGame(data);
        return;
    }
    auto* manager = GameManager();
    auto* opener = manager ? manager->DIALOG_OPENER() : nullptr;
    if (!opener || !opener->OpenDialog(startGameDialogTemplate, data))
        MyClasses::OstrineDebug::LogError("OSR", "the start-game dialog did not open");
}

void MainMenuScene::StartNewGame(const std::string& /*data*/) {
    if (auto* manager = GameManager())
        manager->SetModePlay(app::PlayingMode::Single);
    StartOstrine("");
}

void MainMenuScene::ResumeLocalSave(const std::string& /*data*/) {
    // Clearing the mark first keeps the next press of the start button from asking the same
    // question again.
    if (auto* manager = accounts())
        manager->SetHasLocalSaveForReconnect(false);
    if (auto* saves = saves::GameSave::Instance())
        saves->SetCurFilePath(saves->GetSlotPath(-1));
    StartNewGame("");
}

void MainMenuScene::StartOver(const std::string& /*data*/) {
    if (auto* manager = accounts())
        manager->SetHasLocalSaveForReconnect(false);
    if (auto* saves = saves::GameSave::Instance()) {
        // Starting over deletes that same slot and leaves the current file path empty, so the new
        // game is not tied to the old save.
        saves->Delete(-1);
        saves->SetCurFilePath({});
    }
    StartNewGame("");
}

void MainMenuScene::OpenAppStoreAndStartOstrine(const std::string& data) {
    if (auto* manager = GameManager())
        manager->OpenAppStore_Review(data);
    // Goes on to the game at once, without waiting for the user to return from the store.
    GoToActionPhase(kSkipAds);
}

void MainMenuScene::CloseRateUsDialog(engine::SceneObject& /*sender*/) {
    GoToActionPhase(kFromRateUsDialog);
}

void MainMenuScene::ShowPage(const std::string& url, bool hideBanner) {
    auto* pages = webviews_.get();
    if (!pages)
        return;
    // The area stays empty when the container, its rectangle or the canvas is missing. Otherwise
    // the rectangle is converted to screen coordinates, since the page is placed on the screen and
    // not in the canvas.
    engine::Rect area{};
    if (auto* container = webviewNews.get()) {
        // As the last sibling the container is drawn over the rest of the menu.
        container->setAsLastSibling();
        container->setActive(true);
        auto* canvas = object().getComponent<engine::Canvas>();
        if (auto* rect = webViewRectTrans.get(); rect && canvas)
            area = canvas->worldToScreen(rect->worldRect());
    }
    pages->Show(
        url, {.area = area, .showTopBar = true, .hideBannerOnOpen = hideBanner, .showBannerOnClose = false},
        engine::bindRef(this, &MainMenuScene::OnCloseFeedbackDialog));
    // Shown until OnEnableIconLoading reports another state or the page is closed.
    if (auto* icon = webViewIconLoading.get())
        icon->setActive(true);
}

void MainMenuScene::OpenFeedbackDialog(const std::string& /*data*/) {
    // Both a connection and the web-view service are needed to open the page. Otherwise the
    // prompt's retry comes back to this method and tests them again.
    if (Online() && webviews_) {
        ShowPage(webviews_->LinkContact(), true);
        HideNativeBanner();
    } else if (auto* manager = GameManager()) {
        manager->Dialogs().OpenNoInternet(
            {.onTryAgain = engine::bindRef(this, &MainMenuScene::OpenFeedbackDialog),
             .closeWithEscape = true});
    }
    PlayInterfaceSound(app::SFX_ID::OPEN);
}

// Closing the page does not return to the menu: it was opened as an answer to the rate-us prompt,
// so the way to the game continues from here.
void MainMenuScene::OnCloseFeedbackDialog() {
    if (auto* container = webviewNews.get())
        container->setActive(false);
    if (auto* icon = webViewIconLoading.get())
        icon->setActive(false);
    PlayInterfaceSound(app::SFX_ID::CLOSE);
    GoToActionPhase("");
}

void MainMenuScene::OnEnableIconLoading(bool status) {
    if (auto* icon = webViewIconLoading.get())
        icon->setActive(status);
}

// With no page showing there is nothing to hide, so only the container is switched off.
void MainMenuScene::CloseWebview() {
    if (auto* pages = webviews_.get(); pages && pages->IsShowing())
        pages->Hide();
    else if (auto* container = webviewNews.get())
        container->setActive(false);
}

// The single exit from the menu into the game, used by StartNewGame and by DialogStartGame. Music,
// banner and the interstitial's listener are dealt with before the scene is opened, so a late ad
// event does not call back into a menu that is going away.
void MainMenuScene::StartOstrine(const std::string& /*text*/) {
    StopMusic();
    DestroyBanner();
    if (auto* interstitial = object().getComponent<engagement::InterstitialAdController>())
        interstitial->onActionInterstitialClosedEvent = nullptr;
    if (auto* opener = world().findObjectOfType<app::SceneOpener>())
        opener->OpenScene(kLoadingScene);
}

// ---- The other buttons ----

void MainMenuScene::OnBtnSettingsClicked() {
    auto* manager = GameManager();
    auto* opener = manager ? manager->DIALOG_OPENER() : nullptr;
    auto* dialog =
        opener ? dynamic_cast<DialogSettings*>(opener->OpenDialog(settingsDialogTemplate, "")) : nullptr;
    if (dialog) {
        dialog->SetCanBeClosedIndirectly(false);
        std::string title = text("_SETTINGS_TITLE");
        // An empty list is filled once with every type and then kept for later clicks; a list that
        // was set beforehand is used unchanged.
        if (enabledSettingsTypeList.empty())
            enabledSettingsTypeList = AllSettingsTypes();
        // The rows and the invite listener are set on the dialog after it has been opened, because
        // OpenDialog creates it from the template alone.
        dialog->Preconfigure(this, nullptr, title, enabledSettingsTypeList);
        dialog->onBtnFBInvitedClicked = engine::bindRef(this, &MainMenuScene::Invite_Social);
    }
    if (auto* analytics = analytics_.get())
        analytics->EmulationBoot();
}

void MainMenuScene::OnBtnSocialClicked(const std::string& /*data*/) {
    if (auto* analytics = analytics_.get())
        analytics->EmulationBoot();
    auto* manager = GameManager();
    // The checks run from the network to the account: offline opens a prompt that retries this
    // method, an under-age user may be stopped next, and only an authenticated account sees the
    // leaderboard.
    if (!Online()) {
        if (manager)
            manager->Dialogs().OpenNoInternet(
                {.onTryAgain = engine::bindRef(this, &MainMenuScene::OnBtnSocialClicked),
                 .closeWithEscape = true,
                 .signInRequired = true});
        return;
    }
    if (manager && manager->checkUnderAgeNNotSignInGG())
        return;
    auto* account = accounts();
    if (account && account->IsAuthenticated()) {
        if (auto* analytics = analytics_.get())
            analytics->LeaderboardOpen();
        if (auto* opener = manager ? manager->DIALOG_OPENER() : nullptr)
            opener->OpenDialog(leaderboardDialogTemplate, "");
        return;
    }
    // An under-age user is not sent to the sign-in; the click then does nothing more.
    if (!underAge())
        if (auto* services = account::ServicesManager::Instance())
            services->ShowRequiredSignIn();
}

void MainMenuScene::OnBtnEmailClicked() {
    if (auto* analytics = analytics_.get())
        analytics->EmulationBoot();
    auto* manager = GameManager();
    if (auto* opener = manager ? manager->DIALOG_OPENER() : nullptr)
        opener->OpenDialog(emailDialogTemplate, "");
}

void MainMenuScene::OnBtnNewsClicked(const std::string& /*data*/) {
    if (auto* analytics = analytics_.get())
        analytics->EmulationBoot();
    // The mark is cleared before the alert is refreshed, so the badge disappears with the click.
    if (auto* accounts = account::AccountManager::Instance())
        accounts->SetIsNewNews(false);
    RefreshAlert();
    // The news page opens in the device's browser, outside the app.
    if (auto* pages = webviews_.get())
        if (std::string link = pages->LinkNews(); !link.empty())
            world().application().openURL(link);
    PlayInterfaceSound(app::SFX_ID::OPEN);
}

void MainMenuScene::OnBtnSignUpPressed(const std::string& /*data*/) {
    if (lockAllButtons)
        return;
    auto* manager = GameManager();
    if (manager && Online()) {
        // The dialog is remembered because onSucceedSubscribeNews closes it later, when the server
        // has answered.
        dialogSubscribe = dynamic_cast<engagement::DialogSubscribeNews*>(
            manager->CreateSubscribeDialog("", engine::bindRef(this, &MainMenuScene::OnSubscribe), nullptr));
    } else if (manager) {
        manager->Dialogs().OpenNoInternet(
            {.onTryAgain = engine::bindRef(this, &MainMenuScene::OnBtnSignUpPressed),
             .closeWithEscape = true});
    }
    ReleaseLockAfter(kButtonLockSeconds);
}

void MainMenuScene::OnSubscribe(const std::string& address) {
    world().prefs().setInt(key_email_filled, 1);
    if (auto* manager = GameManager()) {
        // The shared slot holds one loading dialog, so one that is still pending is finished
        // before it is replaced.
        if (auto* pending = app::GameManager::mLoadingDialog().get())
            pending->FinishedLoading("");
        app::GameManager::mLoadingDialog() = manager->Dialogs().OpenLoading({.title = text(kProcessingKey)});
    }
    auto* sdk = world().container().tryResolve<Brenwick::OstrineSDK>();
    if (!sdk) {
        // Goes through the normal failure handler, which also closes the loading dialog opened
        // just above.
        onFailSubscribeNews(text("_DIALOG_TITLE_NO_INTERNET"), "");
        return;
    }
    sdk->sendSubcriberMail(EscapeMailAddress(address),
                           engine::bindRef(this, &MainMenuScene::onSucceedSubscribeNews),
                           engine::bindRef(this, &MainMenuScene::onFailSubscribeNews));
}

void MainMenuScene::onSucceedSubscribeNews(const std::string& /*status*/) {
    // Finishes and clears the shared loading dialog before the subscribe dialog under it is
    // closed.
    if (auto* loading = app::GameManager::mLoadingDialog().get())
        loading->FinishedLoading("");
    app::GameManager::mLoadingDialog() = nullptr;
    if (auto* accounts = account::AccountManager::Instance())
        accounts->SetHasRequestedToHideSubscribeDialog(true);
    if (auto* dialog = dialogSubscribe.get())
        dialog->OnCloseClicked(std::string());
}

// The subscribe dialog is left open, so the user can correct the address and send it again. Only
// the title is shown, as the message text; the detail is dropped.
void MainMenuScene::onFailSubscribeNews(const std::string& title, const std::string& /*detail*/) {
    if (auto* loading = app::GameManager::mLoadingDialog().get())
        loading->FinishedLoading("");
    app::GameManager::mLoadingDialog() = nullptr;
    if (auto* manager = GameManager())
        manager->Dialogs().OpenConfirmation({.content = title, .showHeader = false});
}

// Closes whatever is on top, in a fixed order: an open web page, then the forced-update dialog,
// then another dialog, and only on the bare menu does it offer to quit. The lock is taken before
// the tests, so every branch that stays in the menu has to schedule its release.
void MainMenuScene::OnBackButtonPressed() {
    if (lockAllButtons)
        return;
    lockAllButtons = true;
    if (webviewNews && webviewNews->activeSelf()) {
        ReleaseLockAfter(kButtonLockSeconds);
        if (auto* pages = webviews_.get())
            pages->Hide();
        return;
    }
    if (dialogForceUpdateNewVersion) {
        // With a forced update on screen the back key quits without asking, and the lock is not
        // released.
        onClickExit("");
        return;
    }
    // Not being in the foreground means that a dialog lies over the menu; that one is closed.
    if (!IsForeground()) {
        ReleaseLockAfter(kButtonLockSeconds);
        CloseCurrentDialog(app::BaseGameDialog::BUTTON_ACTION_CLOSE);
        return;
    }
    PlayInterfaceSound(app::SFX_ID::SELECT);
    ReleaseLockAfter(kButtonLockSeconds);
    if (auto* manager = GameManager())
        manager->Dialogs().OpenYesNo({
            .title = text("_DIALOG_TITLE_EXIT_GAME"),
            .content = text("_DIALOG_CONTENT_EXIT_GAME"),
            .positiveButtonName = text("_DIALOG_BUTTON_YES"),
            .negativeButtonName = text("_DIALOG_BUTTON_NO"),
            .onPositive = engine::bindRef(this, &MainMenuScene::onClickExit),
            .onNegative = [](const std::string&) {},
            .onClose = [](const std::string&) {},
            .showCloseButton = true,
            .closeWithEscape = true,
        });
}

void MainMenuScene::onClickExit(const std::string& /*data*/) {
    // Saved before quitting so that changes made in the menu are written out. A failure is logged
    // but does not hold up the exit.
    if (!world().prefs().save())
        MyClasses::OstrineDebug::LogError("OSR", "the preferences were not saved before the exit");
    world().application().quit();
}

void MainMenuScene::Invite_Social(const std::string& /*sender*/) {
    if (auto* facebook = world().container().tryResolve<account::FacebookManager>())
        facebook->OnInvite();
}

// ---- ROM version, banner, news ----

void MainMenuScene::ChangeRomLanguage(const std::string& romCode) {
    // The word that NextRomLanguage returns for an empty list; nothing is changed.
    if (romCode == "none")
        return;
    world().prefs().setString(key_rom_language, romCode);
    // The code becomes part of the resource name: "us" selects "ROMs/R_us".
    app::GameConfigs::selectedRomName() = "ROMs/R_" + romCode;
    if (auto* saves = saves::GameSave::Instance())
        saves->SetCurrentSaveLanguage(romCode);
}

// Only clears the flag; the banner itself is removed by DestroyBanner.
void MainMenuScene::HideNativeBanner() {
    isShowingNativeBanner = false;
}

void MainMenuScene::TriggerEventDeeplinking() {
    app::EventManager::TriggerEvent("StartJoinOnlineMultiplayer");
}

void MainMenuScene::RefreshAlert() {
    auto* accounts = account::AccountManager::Instance();
    bool news = accounts && accounts->IsNewNews();
    // Called every frame from update, so the badge is switched only when its state differs from
    // the account's.
    if (auto* badge = alertNews.get(); badge && badge->activeSelf() != news)
        badge->setActive(news);
}

void MainMenuScene::UpdateSignUpButtonVisibility() {
    if (auto* button = signUpButton.get())
        button->setActive(!underAge());
}

// Ties the member pointers to the names under which they are registered. A member that is renamed
// in C++ can keep its string, while changing a string breaks whatever refers to it by that name.
void MainMenuScene::RegisterTemplateType() {
    engine::ComponentTypes::define<MainMenuScene>("MainMenuScene")
        .inherits<BaseGameScene>()
        .field("settingsDialogTemplate", &MainMenuScene::settingsDialogTemplate)
        .field("emailDialogTemplate", &MainMenuScene::emailDialogTemplate)
        .field("leaderboardDialogTemplate", &MainMenuScene::leaderboardDialogTemplate)
        .field("startGameDialogTemplate", &MainMenuScene::startGameDialogTemplate)
        .field("saveSlotDialogTemplate", &MainMenuScene::saveSlotDialogTemplate)
        .field("webviewNews", &MainMenuScene::webviewNews)
        .field("btnHighScore", &MainMenuScene::btnHighScore)
        .field("signUpButton", &MainMenuScene::signUpButton)
        .field("alertNews", &MainMenuScene::alertNews)
        .field("goBackButtonOnScene", &MainMenuScene::goBackButtonOnScene)
        .field("go_btnA", &MainMenuScene::go_btnA)
        .field("go_btnB", &MainMenuScene::go_btnB)
        .field("go_btnC", &MainMenuScene::go_btnC)
        .field("go_btnD", &MainMenuScene::go_btnD)
        .field("go_btnStart", &MainMenuScene::go_btnStart)
        .method("OnBtnStartClicked", &MainMenuScene::OnBtnStartClicked)
        .method("OnBtnSettingsClicked", &MainMenuScene::OnBtnSettingsClicked)
        .method("OnBtnSocialClicked", &MainMenuScene::OnBtnSocialClicked)
        .method("OnBtnEmailClicked", &MainMenuScene::OnBtnEmailClicked)
        .method("OnBtnNewsClicked", &MainMenuScene::OnBtnNewsClicked)
        .method("OnBtnSignUpPressed", &MainMenuScene::OnBtnSignUpPressed)
        .method("CloseWebview", &MainMenuScene::CloseWebview)
        .method("StartOstrine", &MainMenuScene::StartOstrine);
}

}  // namespace menus
