/*
 * Runs one interstitial request as two routines side by side: ReadyPoll waits for the placement
 * and shows the ad, TimeOutCheck gives up if nothing came. isLoaded tells the time-out that the
 * poll has won, and requestRunning_ lets one ending through. A show, a failed show and a time-out
 * all end in onShowAdsFinishCallback, which closes the dialog and raises the slots.
 */
#include "engagement/ads/InterstitialAdController.h"

#include "app/DialogLoading.h"
#include "app/GameManager.h"
#include "engagement/ads/AdLoadingDialog.h"
#include "engagement/ads/AdsManager.h"
#include "engagement/analytics/AnalyticsManager.h"
#include "engine/core/Container.h"
#include "engine/ui/ComponentTypes.h"

namespace engagement {

namespace {

constexpr const char* kPollRoutine = "InterstitialReadyPoll";
constexpr const char* kTimeOutRoutine = "InterstitialTimeOut";

}  // namespace

void InterstitialAdController::inject(engine::Container& container) {
    mAnalyticsManager = container.tryResolve<AnalyticsManager>();
    gameManager = container.tryResolve<app::GameManager>();
    adManager = container.tryResolve<AdsManager>();
}

void InterstitialAdController::onDisable() {
    // A request cut off with its controller ends without its callbacks.
    stopRoutine(kPollRoutine);
    stopRoutine(kTimeOutRoutine);
    // With the flag down, a finish callback that still arrives is dropped, and the next request
    // starts afresh.
    requestRunning_ = false;
}

void InterstitialAdController::ShowAdsInterstitial() {
    auto* ads = adManager.get();
    // This return raises no slot, so a caller can't count on an answer while ads are off or not
    // started.
    if (!ads || !ads->IsAdsManagerInited())
        return;
    auto* manager = gameManager.get();
    if (!manager)
        return;
    // This comes before the running check, so a joining call opens a new dialog if the earlier one
    // has gone.
    if (!dialogLoading)
        dialogLoading = OpenAdLoadingDialog(*manager);
    if (requestRunning_)
        return;  // joins the running request
    requestRunning_ = true;
    isLoaded = false;
    startRoutine(kPollRoutine, ReadyPoll());
    startRoutine(kTimeOutRoutine, TimeOutCheck());
}

engine::Routine InterstitialAdController::ReadyPoll() {
    auto& content = platform::adnetwork::AdNetwork::of(world()).Content();
    while (!content.IsReady(interstitial))
        co_await engine::waitSeconds(kPollSeconds);
    // Set before the ad is shown, because the time-out keeps counting. With a fill at 3 s and a 30
    // s ad, the check at 10 s sees true and leaves the ad alone.
    isLoaded = true;
    if (auto loaded = onActionInterstitialLoadedEvent)
        loaded("interstitial_ready");
    auto ad = content.GetPlacementContent(interstitial);
    if (!ad || !ad->IsReady()) {
        onShowAdsFinishCallback(platform::adnetwork::ShowResult::failed);
        co_return;
    }
    ad->Show({.finishCallback = engine::bindRef(this, &InterstitialAdController::onShowAdsFinishCallback)});
}

engine::Routine InterstitialAdController::TimeOutCheck() {
    co_await engine::waitSeconds(kTimeOutSeconds);
    if (isLoaded)
        co_return;
    // The poll is stopped first, so a fill that comes later can't start a show for a request
    // already reported as failed.
    stopRoutine(kPollRoutine);
    onShowAdsFinishCallback(platform::adnetwork::ShowResult::failed);
}

void InterstitialAdController::endRequest() {
    requestRunning_ = false;
    stopRoutine(kTimeOutRoutine);
}

void InterstitialAdController::onShowAdsFinishCallback(platform::adnetwork::ShowResult result) {
    using platform::adnetwork::ShowResult;
    if (!requestRunning_)
        return;
    // The request ends before any slot is raised, so a repeated finish callback stops at the check
    // above.
    endRequest();
    auto* analytics = mAnalyticsManager.get();
    if (result != ShowResult::failed && analytics)
        analytics->AdComplete();
    if (analytics)
        analytics->AdRequest(AnalyticsManager::EAdType::interstitial);
    if (result == ShowResult::finished) {
        if (auto shown = onActionInterstitialShownEvent)
            shown("");
        onCloseAds();
        return;
    }
    onCloseAds();
    // The slot is read again after onCloseAds, so one that its own listener has just cleared
    // counts as unassigned. A caller that uses both slots must clear the shown one there too, or
    // it is called as well.
    if (!onActionInterstitialClosedEvent)
        if (auto shown = onActionInterstitialShownEvent)
            shown("");
}

void InterstitialAdController::onCloseAds() {
    if (auto* dialog = dialogLoading.get()) {
        // Both actions are cleared before the close, so closing from here does not run them.
        dialog->loadingCancelAction = nullptr;
        dialog->onClosePopDialogAction = nullptr;
        dialog->OnCloseClicked(std::string());
    }
    dialogLoading = nullptr;
    if (auto closed = onActionInterstitialClosedEvent)
        closed("interstitial_close");
}

void InterstitialAdController::RegisterTemplateType() {
    engine::ComponentTypes::define<InterstitialAdController>("InterstitialAdController")
        .method("ShowAdsInterstitial", &InterstitialAdController::ShowAdsInterstitial);
}

}  // namespace engagement
