#include "menus/MainMenuScene.h"

#include <memory>
#include <utility>

#include "account/AccountManager.h"
#include "app/Dialog2Buttons.h"
#include "app/DialogOpener.h"
#include "app/EventManager.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "app/NetworkManager.h"
#include "app/SceneOpener.h"
#include "engagement/ads/AdsManager.h"
#include "engagement/ads/BannerAdController.h"
#include "engagement/ads/InterstitialAdController.h"
#include "engagement/web/WebviewManager.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "input/runtime/GameInputController.h"
#include "saves/GameSave.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/OstrineDebug.h"

namespace menus {

namespace {

std::string text(const char* key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

}  // namespace

void MainMenuScene::inject(engine::Container& container) {
    BaseGameScene::inject(container);
    inputController_ = container.tryResolve<input::GameInputController>();
}

void MainMenuScene::onEnable() {
    if (auto* input = inputController_.get())
        input->setEnabled(false);
}

void MainMenuScene::start() {
    if (auto* manager = GameManager())
        manager->SetMainMenuScene(this);
    if (auto* input = inputController_.get()) {
        input->setEnabled(true);
        input->isEnableUpdate = true;
    }
    // The ad start-up on the first launch or when it has not run yet; it waits for consent by itself.
    if (auto* ads = world().container().tryResolve<engagement::AdsManager>())
        if (app::GameConfigs::FirstLaunch() || !ads->IsAdsManagerInited())
            ads->InitAndPreload();
    invoke([] { app::EventManager::TriggerEvent("StartJoinOnlineMultiplayer"); }, kJoinEventDelay);
}

void MainMenuScene::ReleaseLockAfter(float seconds) {
    CallActionDelay(engine::bindRef(this, [](MainMenuScene& menu) { menu.lockAllButtons = false; }), seconds);
}

void MainMenuScene::OnBtnStartClicked() {
    if (lockAllButtons)
        return;
    app::GameConfigs::isLoadedLogo() = false;
    lockAllButtons = true;
    auto* accounts = account::AccountManager::Instance();
    if (accounts && accounts->HasLocalSaveForReconnect())
        ShowReconnectPrompt();
    else if (!ShowRateUsPrompt())
        GoToActionPhase("");
    PlayInterfaceSound(app::SFX_ID::SELECT);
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

bool MainMenuScene::ShowRateUsPrompt() {
    auto* manager = GameManager();
    if (!manager || !manager->ShouldShowRateUsDialog(app::RateUsPlacement::MainMenu))
        return false;
    // The back key closes the prompt with a close word, which runs both its pop action and its close
    // action: the first answer goes on to the game, any other is dropped.
    auto answered = std::make_shared<bool>(false);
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
    dialog->onClosePopDialogAction =
        engine::bindRef(this, [answered](MainMenuScene& menu, engine::SceneObject& sender) {
            if (!std::exchange(*answered, true))
                menu.CloseRateUsDialog(sender);
        });
    return true;
}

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
    if (auto* accounts = account::AccountManager::Instance())
        accounts->SetHasLocalSaveForReconnect(false);
    if (auto* saves = saves::GameSave::Instance())
        saves->SetCurFilePath(saves->GetSlotPath(-1));
    StartNewGame("");
}

void MainMenuScene::StartOver(const std::string& /*data*/) {
    if (auto* accounts = account::AccountManager::Instance())
        accounts->SetHasLocalSaveForReconnect(false);
    if (auto* saves = saves::GameSave::Instance()) {
        saves->Delete(-1);
        saves->SetCurFilePath({});
    }
    StartNewGame("");
}

void MainMenuScene::OpenAppStoreAndStartOstrine(const std::string& data) {
    if (auto* manager = GameManager())
        manager->OpenAppStore_Review(data);
    GoToActionPhase(kSkipAds);
}

void MainMenuScene::CloseRateUsDialog(engine::SceneObject& /*sender*/) {
    GoToActionPhase(kFromRateUsDialog);
}

void MainMenuScene::OpenFeedbackDialog(const std::string& /*data*/) {
    auto* network = app::NetworkManager::Instance();
    auto* pages = world().container().tryResolve<engagement::WebviewManager>();
    if (network && network->IsConnect() && pages) {
        pages->Show(pages->LinkContact(),
                    {.showTopBar = true, .hideBannerOnOpen = true, .showBannerOnClose = false},
                    engine::bindRef(this, &MainMenuScene::OnCloseFeedbackDialog));
    } else if (auto* manager = GameManager()) {
        manager->Dialogs().OpenNoInternet(
            {.onTryAgain = engine::bindRef(this, &MainMenuScene::OpenFeedbackDialog),
             .closeWithEscape = true});
    }
    PlayInterfaceSound(app::SFX_ID::OPEN);
}

void MainMenuScene::OnCloseFeedbackDialog() {
    PlayInterfaceSound(app::SFX_ID::CLOSE);
    GoToActionPhase("");
}

void MainMenuScene::StartOstrine(const std::string& /*text*/) {
    StopMusic();
    if (auto* banner = object().getComponent<engagement::BannerAdController>()) {
        banner->onActionBannerLoadedEvent = nullptr;
        banner->DestroyBanner();
    }
    if (auto* interstitial = object().getComponent<engagement::InterstitialAdController>())
        interstitial->onActionInterstitialClosedEvent = nullptr;
    if (auto* opener = world().findObjectOfType<app::SceneOpener>())
        opener->OpenScene(kLoadingScene);
}

void MainMenuScene::RegisterTemplateType() {
    engine::ComponentTypes::define<MainMenuScene>("MainMenuScene")
        .inherits<BaseGameScene>()
        .field("startGameDialogTemplate", &MainMenuScene::startGameDialogTemplate)
        .method("OnBtnStartClicked", &MainMenuScene::OnBtnStartClicked)
        .method("StartOstrine", &MainMenuScene::StartOstrine);
}

}  // namespace menus
