/*
 * Polls the ad network for a banner, shows it, and decides when it appears whether it may stay.
 * ShowAdsBanner starts a routine that waits for a fill and, where there is a right-hand panel, for
 * its margin, then gives the SDK its callbacks. Hiding stops that routine first, so it deals with
 * a waiting request as well as a loaded banner. The scene kind and scene controller taken in awake
 * feed the later check.
 */
#include "engagement/ads/BannerAdController.h"

#include "app/AppServices.h"
#include "app/BaseGameDialog.h"
#include "app/BaseGameScene.h"
#include "app/GameConfigs.h"
#include "engagement/ads/AdClickedCallback.h"
#include "engagement/analytics/AnalyticsManager.h"
#include "engine/core/Container.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/RectTransform.h"
#include "platform/adnetwork/AdNetwork.h"
#include "toolkit/OstrineDebug.h"

namespace engagement {

namespace {

constexpr const char* kShowRoutine = "ShowBanner";

platform::adnetwork::IClassicAds& classic(engine::World& world) {
    return platform::adnetwork::AdNetwork::of(world).Classic();
}

// Looks on the topmost object alone, so the result is null when the scene controller sits anywhere
// lower.
app::BaseGameScene* sceneControllerAbove(engine::SceneObject& object) {
    engine::SceneObject* root = &object;
    while (root->parent())
        root = root->parent();
    return root->getComponent<app::BaseGameScene>();
}

}  // namespace

void BannerAdController::inject(engine::Container& container) {
    mAnalyticsManager = container.tryResolve<AnalyticsManager>();
}

void BannerAdController::awake() {
    auto* active = world().activeScene();
    std::string name = active ? active->name() : "";
    if (name == "MainMenu")
        gameSceneKind = SceneKind::MainMenu;
    else if (name == "Game")
        gameSceneKind = SceneKind::Play;
    // In any other scene both members keep their defaults, and MayStay then lets the banner
    // remain.
    if (gameSceneKind != SceneKind::None)
        gameScene = sceneControllerAbove(object());
}

void BannerAdController::onDisable() {
    stopRoutine(kShowRoutine);
}

void BannerAdController::ShowAdsBanner(bool centred) {
    isCenterOfScene = centred;
    EndPendingRequest();
    startRoutine(kShowRoutine, ShowRoutine());
}

bool BannerAdController::IsShowPending() const {
    // The show routine is the only one this class starts, so any running routine is a pending
    // show.
    return runningRoutineCount() > 0;
}

engine::Routine BannerAdController::ShowRoutine() {
    auto& ads = classic(world());
    // There is no time limit: the loop asks twice a second until the placement is ready, a banner
    // is already loaded, or the routine is stopped.
    while (!ads.IsReady(banner) && !ads.BannerIsLoaded())
        co_await engine::waitSeconds(kPollSeconds);
    // A margin of 0 or less counts as not known yet, so the banner waits for it frame by frame.
    // Without a panel the wait is skipped and 0 is passed below.
    if (rectPanelRight)
        while (app::GameConfigs::marginRight() <= 0)
            co_await engine::nextFrame();
    ads.BannerSetParams(isCenterOfScene, rectPanelRight ? app::GameConfigs::marginRight() : 0);
    if (auto* analytics = mAnalyticsManager.get())
        analytics->AdRequest(AnalyticsManager::EAdType::banner);
    ads.BannerSetPosition(platform::adnetwork::BannerPosition::BOTTOM_CENTER);
    ads.BannerShow(banner, {.clickCallback = engine::bindRef(this, &BannerAdController::OnClickCallBack),
                            .showCallback = engine::bindRef(this, &BannerAdController::OnShowAdsCallback),
                            .hideCallback = engine::bindRef(this, &BannerAdController::OnHideAdsCallback)});
}

void BannerAdController::EndPendingRequest() {
    stopRoutine(kShowRoutine);
}

void BannerAdController::HideAdsBanner(bool forcedestroy) {
    EndPendingRequest();
    auto& ads = classic(world());
    if (ads.BannerIsLoaded())
        ads.BannerHide(forcedestroy);
}

void BannerAdController::DestroyBanner() {
    HideAdsBanner(true);
}

// Dialog references that no longer resolve are not counted. In the play scene, the pause menu
// alone gives one entry and true; the pause menu with a second dialog gives two and false; no
// dialog at all gives zero and also false.
bool BannerAdController::MayStay(SceneKind kind, const app::BaseGameScene* scene) {
    if (kind == SceneKind::None || !scene)
        return true;
    std::vector<app::BaseGameDialog*> open;
    for (const auto& dialog : scene->DialogStack())
        if (auto* d = dialog.get())
            open.push_back(d);
    if (kind == SceneKind::MainMenu)
        return open.empty();
    return open.size() == 1 && dynamic_cast<app::IPauseMenu*>(open.front()) != nullptr;
}

void BannerAdController::OnShowAdsCallback() {
    if (auto* analytics = mAnalyticsManager.get()) {
        analytics->AdComplete();
        analytics->AdImpression(AnalyticsManager::EAdType::banner);
    }
    // Dialogs may have opened or closed since the request, so the stack is judged now and not when
    // the banner was asked for.
    if (MayStay(gameSceneKind, gameScene.get()))
        return;
    auto& ads = classic(world());
    if (ads.BannerIsLoaded())
        ads.BannerHide(false);
}

void BannerAdController::OnClickCallBack() {
    if (auto* clicked = adClickedCallback.get())
        clicked->OnClickAdsCallback(banner);
}

void BannerAdController::OnLoadedAdsCallback(const std::string& /*placementId*/) {
    // The call goes through a copy, so a listener can clear or replace the slot while it runs.
    if (auto loaded = onActionBannerLoadedEvent)
        loaded("onAdLoadedEvent");
}

void BannerAdController::OnLoadErrorAdsCallback(const std::string& message) {
    MyClasses::OstrineDebug::Log("ADS", "banner load error: " + message);
}

void BannerAdController::RegisterTemplateType() {
    engine::ComponentTypes::define<BannerAdController>("BannerAdController")
        .field("adClickedCallback", &BannerAdController::adClickedCallback)
        .field("rectPanelRight", &BannerAdController::rectPanelRight);
}

}  // namespace engagement
