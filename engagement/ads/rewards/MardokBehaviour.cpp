/*
 * Turns button presses into offers for two counters and polls the state word for the end of a
 * level and the start of the game. A press passes InPlay first, then fills the reward's address
 * and amount and leaves the question, video and write to the base. The two coroutines poll about
 * once a second and skip the read while there is no host.
 */
#include "engagement/ads/rewards/MardokBehaviour.h"

#include "toolkit/OstrineDebug.h"

namespace engagement {

void MardokBehaviour::LoadConfigs() {
    ConfigsButtons = R"({"0":"_DIALOG_REWARDS_MC,UI/Reward_MC","1":"_DIALOG_REWARDS_MSA,UI/Reward_MSA"})";
}

void MardokBehaviour::OnButtonClick(int pos) {
    if (!InPlay(addressState, kStateInPlay))
        return;
    switch (pos) {
        case 0:
            _addressC = kAddressContinues;
            _numC = 1;
            OfferReward("Continues",
                        {.address = _addressC, .amount = _numC, .doneKey = "_DIALOG_REWARDS_MC_DONE"});
            _currentC = pending_.current;
            break;
        case 1:
            // Tested before the offer, so in the last round the player gets the explanation and is
            // not asked to watch a video.
            if (ReadWord(addressRound) == lastRound) {
                ShowError("_DIALOG_REWARDS_DISABLE_SA");
                return;
            }
            _addressSA = kAddressSpecialAttacks;
            _numSA = 1;
            // This counter is a single byte, so isByte makes the base read and write it by byte; a
            // word access at this address would take in a neighbouring byte too.
            OfferReward("Special Attack", {.address = _addressSA,
                                           .amount = _numSA,
                                           .isByte = true,
                                           .doneKey = "_DIALOG_REWARDS_MSA_DONE"});
            _currentSA = pending_.current;
            break;
        default:
            MyClasses::OstrineDebug::Log("ADS", "WrongPos");
    }
}

void MardokBehaviour::ShowRewardVideotoGetMoreLife(uint32_t address, int amount, int cap) {
    if (!_OstrineManager)
        return;
    // Fills pending_ itself and does not call OfferReward, because the limit here is the caller's
    // cap and not kCap. With a cap of 9, a count of 8 is still offered and 9 is refused.
    _addressLife = address;
    _numLife = amount;
    _currentLife = ReadWord(address);
    if (_currentLife >= cap) {
        ShowError("_DIALOG_REWARDS_REACHEDLIMIT");
        return;
    }
    pending_ = {.address = address,
                .current = _currentLife,
                .amount = amount,
                .doneKey = "_DIALOG_IN_GAME_ADS_REWARDED"};
    AskForAdWatchConfirmation("Life");
}

engine::Routine MardokBehaviour::ShowInterstitialAdsOnEndLevel() {
    co_await engine::waitSeconds(3);
    while (true) {
        if (_OstrineManager) {
            // The flag makes one request per finished level: states 22, 26, 26, 22, 26 raise it at
            // the first 26, skip the second, rearm at 22 and raise it again at the last.
            int state = ReadWord(addressState);
            if (state != kStateLevelFinished)
                _IsAlreadyShowAdsForThisLevel = false;
            else if (!_IsAlreadyShowAdsForThisLevel)
                _shouldShowAds = true;
        }
        if (_shouldShowAds) {
            ShowInterstitialAds();
            _IsAlreadyShowAdsForThisLevel = true;
            _shouldShowAds = false;
        }
        co_await engine::waitSeconds(1);
    }
}

engine::Routine MardokBehaviour::SetEasyLevelOnLaunchGame() {
    co_await engine::waitSeconds(3);
    while (true) {
        // Waits for the start state and writes the difficulty once; the co_return then ends the
        // polling, so later visits to that state change nothing.
        if (_OstrineManager && ReadWord(addressState) == kStateGameStart) {
            WriteWord(kAddressDifficulty, 0);
            co_await engine::waitSeconds(1);
            co_return;
        }
        co_await engine::waitSeconds(1);
    }
}

}  // namespace engagement
