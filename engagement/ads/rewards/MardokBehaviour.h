#pragma once

#include <cstdint>

#include "engagement/ads/rewards/InGameAdsBehaviour.h"

namespace engagement {

// The reward hooks of the first sibling game: more continues and more special attacks while in play (no
// special attack in the last round), the end-of-level watch, and the easy difficulty at the game's start.
class MardokBehaviour : public InGameAdsBehaviour {
  public:
    static constexpr uint32_t kAddressContinues = 0xFFFF1A;
    static constexpr uint32_t kAddressSpecialAttacks = 0xFFFF21;
    static constexpr uint32_t kAddressDifficulty = 0xFFFFC6;
    static constexpr int kStateInPlay = 22;
    static constexpr int kStateLevelFinished = 26;
    static constexpr int kStateGameStart = 18;

    uint32_t _addressLife = 0;
    int _currentLife = 0;
    int _numLife = 0;
    uint32_t _addressSA = 0;
    int _currentSA = 0;
    int _numSA = 0;
    uint32_t _addressC = 0;
    int _currentC = 0;
    int _numC = 0;
    int lastRound = 7;
    uint32_t addressRound = 0xFFFF02;
    uint32_t addressState = 0xFFFF00;

    void LoadConfigs() override;
    void OnButtonClick(int pos) override;
    engine::Routine ShowInterstitialAdsOnEndLevel() override;
    engine::Routine SetEasyLevelOnLaunchGame() override;
    // The lives reward no button uses.
    void ShowRewardVideotoGetMoreLife(uint32_t address, int amount, int cap);
};

}  // namespace engagement
