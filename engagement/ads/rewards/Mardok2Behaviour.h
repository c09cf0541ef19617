#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engagement/ads/rewards/InGameAdsBehaviour.h"
#include "engine/core/Ref.h"

namespace engagement {

class DialogChooseCharacter;

// The reward hooks of the second sibling game: one more life while in play, or another playable
// character; the end-of-level watch on the round word, and the easy difficulty at once at the start.
class Mardok2Behaviour : public InGameAdsBehaviour {
  public:
    static constexpr uint32_t kAddressRound = 0xFFFC42;
    static constexpr uint32_t kAddressLives = 0xFFEF82;
    static constexpr uint32_t kAddressDifficulty = 0xFFFD04;
    static constexpr int kStateInPlay = 0x8014;

    int currentRound = 0;
    uint32_t addressState = 0xFFFC02;
    uint32_t addressChar = 0xFFEF0C;
    uint32_t _addressLife = 0;
    int _currentLife = 0;
    int _numLife = 0;
    std::string dialogPath = "Templates/Engagement/DialogChooseCharacter";
    engine::Ref<DialogChooseCharacter> dialogChooseChar;
    uint32_t charnew = 0;
    // Character code to display name.
    static const std::map<uint32_t, std::string>& CHARMAP();

    void LoadConfigs() override;
    void OnButtonClick(int pos) override;
    engine::Routine ShowInterstitialAdsOnEndLevel() override;
    engine::Routine SetEasyLevelOnLaunchGame() override;

  protected:
    std::string ConfirmationText(const std::string& word) override;
    void OnRewardVideoEnded(const std::string& word, const std::string& outcome) override;

  private:
    void ChooseCharacter();
    void OnCharacterChosen(int code);
};

}  // namespace engagement
