/*
 * Trades one watched video for one write into the emulated game's memory. A subclass's button
 * handler checks the state word with InPlay and calls OfferReward, which keeps the reward in
 * pending_ and asks yes or no; yes leads to ShowRewardVideo, whose listener ends in
 * AddPendingReward. These steps run in separate callbacks, joined by the word captured in the
 * closures and by the single pending_ slot. The engine references may be unset, so a step tests
 * those it uses. Init has to come first, since it sets them and loads the button list.
 */
#include "engagement/ads/rewards/InGameAdsBehaviour.h"

#include <utility>

#include "app/DialogFactory.h"
#include "app/GameManager.h"
#include "app/NetworkManager.h"
#include "emulation/OstrineManager.h"
#include "engagement/ads/AdsManager.h"
#include "engagement/ads/InterstitialAdController.h"
#include "engagement/ads/RewardedVideoAdController.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "saves/GameSave.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/TextFormat.h"

namespace engagement {

namespace {

std::string text(const std::string& key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

}  // namespace

void InGameAdsBehaviour::Init(AdsManager* ads, emulation::OstrineManager* host,
                              InterstitialAdController* interstitial, RewardedVideoAdController* rewarded) {
    _AdsManager = ads;
    _OstrineManager = host;
    interstitialController = interstitial;
    rewardedVideoController = rewarded;
    // The game manager is optional here: when the container has none the reference stays empty,
    // and the dialog calls below are skipped.
    gameManager = engine::World::current().container().tryResolve<app::GameManager>();
    // A virtual call, so a subclass's own button list is filled in here; in a constructor of this
    // base it would reach the base version instead.
    LoadConfigs();
}

engine::Routine InGameAdsBehaviour::ShowInterstitialAdsOnEndLevel() {
    // The co_await is what makes this body a coroutine, so the base version can be started like an
    // override and simply ends after a frame.
    co_await engine::nextFrame();
}

engine::Routine InGameAdsBehaviour::SetEasyLevelOnLaunchGame() {
    co_await engine::nextFrame();
}

int InGameAdsBehaviour::ReadWord(uint32_t address) {
    auto* host = _OstrineManager.get();
    // A missing host reads as 0, the same as a real zero in memory, so callers that must tell the
    // two apart test the host first.
    return host ? host->GetValueAtAddress(address, true, false) : 0;
}

void InGameAdsBehaviour::WriteWord(uint32_t address, uint32_t value) {
    if (auto* host = _OstrineManager.get())
        host->SetValueAtAddress(address, value, true);
}

bool InGameAdsBehaviour::InPlay(uint32_t stateAddress, int inPlay) {
    // Tested before the read, because without a host the word would read as 0 and the player would
    // be told to start playing.
    if (!_OstrineManager)
        return false;
    if (ReadWord(stateAddress) == inPlay)
        return true;
    ShowError("_MORE_LIVES_ACTION_PHASE_REQUIRED");
    return false;
}

void InGameAdsBehaviour::ShowError(const std::string& messageKey) {
    if (auto* manager = gameManager.get())
        manager->Dialogs().OpenConfirmation(
            {.title = text("_DIALOG_REWARDS_ERROR"), .content = text(messageKey)});
}

void InGameAdsBehaviour::OfferReward(const std::string& word, PendingReward reward) {
    auto* host = _OstrineManager.get();
    if (!host)
        return;
    // The count is read here and replaces whatever the caller put in current, so callers need to
    // give just the address, amount and width.
    reward.current = reward.isByte ? host->GetByteAtAddress(reward.address) : ReadWord(reward.address);
    // The test is on the count before the addition: with kCap at 5 and an amount of 1, a count of
    // 4 passes and becomes 5, while 5 is refused.
    if (reward.current >= kCap) {
        ShowError("_DIALOG_REWARDS_REACHEDLIMIT");
        return;
    }
    // Stored before the question is asked, because the yes answer carries just the word and
    // AddPendingReward takes the address and amount from this slot. A later offer overwrites it.
    pending_ = std::move(reward);
    AskForAdWatchConfirmation(word);
}

std::string InGameAdsBehaviour::ConfirmationText(const std::string& word) {
    if (word == "Life")
        return text("_DIALOG_IN_GAME_ADS_CONTENT");
    if (word == "Continues")
        return text("_DIALOG_REWARDS_MC_CONTENT");
    if (word == "Special Attack")
        return text("_DIALOG_REWARDS_MSA_CONTENT");
    return "";
}

void InGameAdsBehaviour::AskForAdWatchConfirmation(const std::string& word) {
    auto* manager = gameManager.get();
    if (!manager)
        return;
    manager->Dialogs().OpenYesNo({
        .customData = word,
        .title = text("_DIALOG_IN_GAME_ADS_TITLE"),
        .content = ConfirmationText(word),
        .positiveButtonName = text("_DIALOG_BUTTON_YES"),
        .negativeButtonName = text("_DIALOG_BUTTON_NO"),
        .onPositive = engine::bindRef(
            this, [word](InGameAdsBehaviour& hook, const std::string&) { hook.ShowRewardVideo(word); }),
        .onNegative = [](const std::string&) {},
        .showCloseButton = true,
        .closeWithEscape = true,
    });
}

void InGameAdsBehaviour::ShowRewardVideo(const std::string& word) {
    auto* manager = gameManager.get();
    auto* network = engine::World::current().container().tryResolve<app::NetworkManager>();
    if (!network || !network->IsConnect()) {
        // Trying again re-enters this method with the same word, so the connection is tested anew
        // and pending_ is left as it was.
        if (manager)
            manager->Dialogs().OpenNoInternet(
                {.onTryAgain = engine::bindRef(
                     this,
                     [word](InGameAdsBehaviour& hook, const std::string&) { hook.ShowRewardVideo(word); }),
                 .closeWithEscape = true});
        return;
    }
    auto* rewarded = rewardedVideoController.get();
    if (!rewarded)
        return;
    // The listener is set before the video is shown, so an outcome reported at once still finds
    // it. It captures the word because the controller reports just the outcome.
    rewarded->onActionRewardedVideoReceivedRewardEvent =
        engine::bindRef(this, [word](InGameAdsBehaviour& hook, const std::string& outcome) {
            hook.OnRewardVideoEnded(word, outcome);
        });
    if (auto* ads = _AdsManager.get())
        ads->skipShowingAdOnResume = true;
    rewarded->ShowRewardedVideoAd();
}

void InGameAdsBehaviour::OnRewardVideoEnded(const std::string& /*word*/, const std::string& outcome) {
    if (RewardLost(outcome))
        return;
    AddPendingReward();
}

bool InGameAdsBehaviour::RewardLost(const std::string& outcome) {
    // Cleared for a watched video as well as a lost one, so that a further outcome from the
    // controller cannot grant the same pending_ reward twice.
    if (auto* rewarded = rewardedVideoController.get())
        rewarded->onActionRewardedVideoReceivedRewardEvent = nullptr;
    if (outcome == RewardedVideoAdController::kRewarded)
        return false;
    ShowError("_DIALOG_REWARDS_NOT_WATCHED");
    return true;
}

void InGameAdsBehaviour::AddPendingReward() {
    auto* host = _OstrineManager.get();
    if (!host)
        return;
    // The sum uses the count read when the reward was offered: 3 read then, plus 1, writes 4.
    auto value = static_cast<uint32_t>(pending_.current + pending_.amount);
    int now = 0;
    if (pending_.isByte) {
        host->SetByteAtAddress(pending_.address, value);
        // The count is read back after the write, so the success message gives what memory now
        // holds and not the intended sum.
        now = host->GetByteAtAddress(pending_.address);
    } else {
        WriteWord(pending_.address, value);
        now = ReadWord(pending_.address);
    }
    if (auto* saves = saves::GameSave::Instance())
        saves->CheatEnabled = true;
    if (auto* manager = gameManager.get())
        manager->Dialogs().OpenConfirmation(
            {.title = text("_DIALOG_REWARDS_SUCCESS"),
             .content = MyClasses::FormatText(text(pending_.doneKey), {now})});
}

}  // namespace engagement
