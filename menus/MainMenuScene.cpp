#include "menus/MainMenuScene.h"

#include "app/EventManager.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "app/SceneOpener.h"
#include "engagement/ads/AdsManager.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "input/GameInputController.h"

namespace menus {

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

void MainMenuScene::OnStartButtonClicked() {
    if (auto* manager = GameManager())
        manager->SetModePlay(app::PlayingMode::Single);
    StartOstrine("");
}

void MainMenuScene::StartOstrine(const std::string& /*text*/) {
    StopMusic();
    if (auto* opener = world().findObjectOfType<app::SceneOpener>())
        opener->OpenScene(kLoadingScene);
}

void MainMenuScene::RegisterTemplateType() {
    engine::ComponentTypes::define<MainMenuScene>("MainMenuScene")
        .inherits<BaseGameScene>()
        .method("OnStartButtonClicked", &MainMenuScene::OnStartButtonClicked)
        .method("StartOstrine", &MainMenuScene::StartOstrine);
}

}  // namespace menus
