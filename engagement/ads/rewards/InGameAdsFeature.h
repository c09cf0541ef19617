#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace emulation {
class OstrineManager;
}

namespace engagement {

class AdsManager;
class InGameAdsBehaviour;
class InterstitialAdController;
class RewardedVideoAdController;

// The reward hooks' component: holds the game's hooks and runs their watches on its object. Nothing in the
// app starts it; Init makes the base hooks, which offer nothing, unless given a game's own.
class InGameAdsFeature : public engine::Behaviour {
  public:
    std::shared_ptr<InGameAdsBehaviour> inGameAdsBehaviour;

    void Init(AdsManager* ads, emulation::OstrineManager* host, InterstitialAdController* interstitial,
              RewardedVideoAdController* rewarded, std::shared_ptr<InGameAdsBehaviour> hooks = nullptr);
    std::string GetConfigButtons() const;
    void OnButtonClick(int pos);
    bool IsAlreadyShowInterstitialAdsOnEndLevel() const;

    void StartEventShowInterstitialAdsOnEndLevel();
    void StopEventShowInterstitialAdsOnEndLevel();
    void StartEventSetEasyLevelOnLaunchGame();
    void StopEventSetEasyLevelOnLaunchGame();

    static void RegisterTemplateType();

  private:
    engine::RoutineHandle endLevelRoutine_;
    engine::RoutineHandle easyStartRoutine_;
};

}  // namespace engagement
