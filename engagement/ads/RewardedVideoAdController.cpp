/*
 * Runs one rewarded video request as a poll and a time-out side by side, and turns its ending into
 * one outcome text. isLoaded tells the time-out that the poll has won; requestRunning_ lets only
 * the first ending through. A shown or unshowable video ends through AdFinished, a time-out goes
 * straight to onCloseAds, and both close the dialog before the caller hears.
 */
#include "engagement/ads/RewardedVideoAdController.h"

#include "app/DialogLoading.h"
#include "app/GameManager.h"
#include "engagement/ads/AdLoadingDialog.h"
#include "engine/core/Container.h"
#include "engine/ui/ComponentTypes.h"

namespace engagement {

namespace {

constexpr const char* kPollRoutine = "RewardedReadyPoll";
constexpr const char* kTimeOutRoutine = "RewardedTimeOut";

}  // namespace

void RewardedVideoAdController::inject(engine::Container& container) {
    gameManager = container.tryResolve<app::GameManager>();
}

void RewardedVideoAdController::onDisable() {
    // A request cut off with its controller ends without its callbacks.
    stopRoutine(kPollRoutine);
    stopRoutine(kTimeOutRoutine);
    // A finish callback that arrives after this is ignored, so no reward text is raised for the
    // request cut off.
    requestRunning_ = false;
}

void RewardedVideoAdController::ShowRewardedVideoAd() {
    // The dialog is optional: without a game manager the request still runs, with nothing on
    // screen while it waits.
    if (!dialogLoading)
        if (auto* manager = gameManager.get())
            dialogLoading = OpenAdLoadingDialog(*manager);
    if (requestRunning_)
        return;  // joins the running request
    requestRunning_ = true;
    isLoaded = false;
    startRoutine(kPollRoutine, ReadyPoll());
    startRoutine(kTimeOutRoutine, TimeOutCheck());
}

engine::Routine RewardedVideoAdController::ReadyPoll() {
    auto& content = platform::adnetwork::AdNetwork::of(world()).Content();
    while (!content.IsReady(rewardedVideo))
        co_await engine::nextFrame();
    // Set before the show so that a video still playing when the 10 s are up is not reported as
    // failed.
    isLoaded = true;
    auto ad = content.GetPlacementContent(rewardedVideo);
    if (!ad || !ad->IsReady()) {
        AdFinished(platform::adnetwork::ShowResult::failed);
        co_return;
    }
    ad->Show({.startCallback = engine::bindRef(this, &RewardedVideoAdController::adStart),
              .finishCallback = engine::bindRef(this, &RewardedVideoAdController::AdFinished)});
}

engine::Routine RewardedVideoAdController::TimeOutCheck() {
    co_await engine::waitSeconds(kTimeOutSeconds);
    if (isLoaded)
        co_return;
    stopRoutine(kPollRoutine);
    // The flag is cleared before the caller is told, so its listener can start a new request at
    // once.
    requestRunning_ = false;
    onCloseAds(kFailed);
}

void RewardedVideoAdController::adStart() {
    if (auto started = onActionRewardedVideoStartedEvent)
        started(rewardedVideo);
}

void RewardedVideoAdController::AdFinished(platform::adnetwork::ShowResult result) {
    using platform::adnetwork::ShowResult;
    // The flag is down after a time-out, a disable or an earlier finish, and a result arriving
    // then must not raise the slot again.
    if (!requestRunning_)
        return;
    requestRunning_ = false;
    stopRoutine(kTimeOutRoutine);
    switch (result) {
        case ShowResult::finished:
            onCloseAds(kRewarded);
            break;
        case ShowResult::skipped:
            onCloseAds(kSkipped);
            break;
        case ShowResult::failed:
            onCloseAds(kFailed);
            break;
    }
}

void RewardedVideoAdController::onCloseAds(const std::string& outcome) {
    if (auto* dialog = dialogLoading.get()) {
        // Cleared first, so the close below does not run the dialog's own close action.
        dialog->onClosePopDialogAction = nullptr;
        dialog->OnCloseClicked(std::string());
    }
    // Dropped before the slot is raised, so a request made by the listener opens its own dialog
    // instead of holding on to the closing one.
    dialogLoading = nullptr;
    if (auto rewarded = onActionRewardedVideoReceivedRewardEvent)
        rewarded(outcome);
}

void RewardedVideoAdController::RegisterTemplateType() {
    engine::ComponentTypes::define<RewardedVideoAdController>("RewardedVideoAdController")
        .method("ShowRewardedVideoAd", &RewardedVideoAdController::ShowRewardedVideoAd);
}

}  // namespace engagement
