#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace app {
class GameManager;
}

namespace emulation {
class OstrineManager;
}

namespace engagement {

class AdsManager;
class InterstitialAdController;
class RewardedVideoAdController;

// A game's reward hooks over the emulated machine's memory: the rewards it offers (ConfigsButtons: a JSON
// object "0", "1", ... of "label key,icon path"), what a press on one does, and the watches for the end of
// a level and the start of the game. The base offers nothing and does nothing. A reward is written only
// after a rewarded video watched to the end; any other end of the video writes nothing and says so.
class InGameAdsBehaviour : public std::enable_shared_from_this<InGameAdsBehaviour> {
  public:
    static constexpr int kCap = 5;

    virtual ~InGameAdsBehaviour() = default;

    engine::Ref<emulation::OstrineManager> _OstrineManager;
    engine::Ref<AdsManager> _AdsManager;
    engine::Ref<app::GameManager> gameManager;
    engine::Ref<InterstitialAdController> interstitialController;
    engine::Ref<RewardedVideoAdController> rewardedVideoController;
    bool _IsAlreadyShowAdsForThisLevel = false;
    bool _shouldShowAds = false;
    std::string ConfigsButtons;

    void Init(AdsManager* ads, emulation::OstrineManager* host, InterstitialAdController* interstitial,
              RewardedVideoAdController* rewarded);
    const std::string& GetConfigButtons() const { return ConfigsButtons; }
    // No interstitial is shown in play.
    void ShowInterstitialAds() {}

    virtual void OnButtonClick(int /*pos*/) {}
    virtual void LoadConfigs() { ConfigsButtons.clear(); }
    virtual engine::Routine ShowInterstitialAdsOnEndLevel();
    virtual engine::Routine SetEasyLevelOnLaunchGame();

  protected:
    // A reward waiting for its video: where it goes, the count read, what is added.
    struct PendingReward {
        uint32_t address = 0;
        int current = 0;
        int amount = 1;
        bool isByte = false;
        std::string doneKey;
    };

    // The state word at address equals inPlay; else the "play required" error. False without a host.
    bool InPlay(uint32_t stateAddress, int inPlay);
    // The limit check: below the cap, keeps the reward and asks; else the limit error.
    void OfferReward(const std::string& word, PendingReward reward);
    void ShowError(const std::string& messageKey);
    // The yes/no question before the video; yes plays it.
    void AskForAdWatchConfirmation(const std::string& word);
    virtual std::string ConfirmationText(const std::string& word);
    void ShowRewardVideo(const std::string& word);
    // The video's end for the reward of word; outcome is the rewarded controller's text.
    virtual void OnRewardVideoEnded(const std::string& word, const std::string& outcome);
    // Writes the kept reward, marks the session as cheated and says what it now is.
    void AddPendingReward();
    // The reward slot is cleared and the end was anything but a watched video: says so, writes nothing.
    bool RewardLost(const std::string& outcome);
    int ReadWord(uint32_t address);
    void WriteWord(uint32_t address, uint32_t value);

    PendingReward pending_;
};

}  // namespace engagement
