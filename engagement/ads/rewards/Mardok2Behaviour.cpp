/*
 * Offers two rewards that take different routes to memory. The extra life goes through the base's
 * OfferReward and pending_, while the character change opens a chooser, keeps the chosen code in
 * charnew and writes it after the video. Both share the base's question and video steps, and the
 * overrides of ConfirmationText and OnRewardVideoEnded tell them apart by the word passed along.
 * The two coroutines watch the round word and set the difficulty on timers of their own.
 */
#include "engagement/ads/rewards/Mardok2Behaviour.h"

#include "app/DialogFactory.h"
#include "app/GameManager.h"
#include "engagement/ads/rewards/DialogChooseCharacter.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/OstrineDebug.h"
#include "toolkit/TextFormat.h"

namespace engagement {

namespace {

// This word is the key that routes the question and the video's end to the character change, so
// the places that compare it must share this constant.
constexpr const char* kChangeCharacter = "Change Character";

std::string text(const std::string& key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

std::string nameOf(uint32_t code) {
    // An unknown code gives an empty name. Comparing iterators from two CHARMAP() calls works
    // because both return a reference to the same static map.
    auto found = Mardok2Behaviour::CHARMAP().find(code);
    return found == Mardok2Behaviour::CHARMAP().end() ? "" : found->second;
}

}  // namespace

const std::map<uint32_t, std::string>& Mardok2Behaviour::CHARMAP() {
    // The codes are even numbers, which is why ChooseCharacter halves the code to get a position.
    // The map is built once, on the first call.
    static const std::map<uint32_t, std::string> names = {
        {0, "Kael"}, {2, "Brisa"}, {4, "Tor"}, {6, "Ysolde"}};
    return names;
}

void Mardok2Behaviour::LoadConfigs() {
    ConfigsButtons =
        R"({"0":"_AP_MORE_LIFE,UI/Reward_MC","1":"_MARDOK2_CHEAT_SWITCH_CHARACTER,UI/Reward_MSA"})";
}

void Mardok2Behaviour::OnButtonClick(int pos) {
    if (!InPlay(addressState, kStateInPlay))
        return;
    switch (pos) {
        case 0:
            _addressLife = kAddressLives;
            _numLife = 1;
            OfferReward(
                "Life",
                {.address = _addressLife, .amount = _numLife, .doneKey = "_DIALOG_IN_GAME_ADS_REWARDED"});
            _currentLife = pending_.current;
            break;
        case 1:
            ChooseCharacter();
            break;
        default:
            MyClasses::OstrineDebug::Log("ADS", "WrongPos");
    }
}

void Mardok2Behaviour::ChooseCharacter() {
    auto* manager = gameManager.get();
    if (!manager)
        return;
    int current = ReadWord(addressChar);
    // The dialog gets the current character as a position: code 4 is passed as "2". The cast gives
    // null when no dialog opens or it is of another type, and then no callback is set.
    auto* dialog = dynamic_cast<DialogChooseCharacter*>(
        manager->Dialogs().Open(dialogPath, std::to_string(current / 2), true));
    if (!dialog)
        return;
    dialogChooseChar = dialog;
    dialog->ChoosedCallBack = engine::bindRef(this, &Mardok2Behaviour::OnCharacterChosen);
}

void Mardok2Behaviour::OnCharacterChosen(int code) {
    // Kept in a member because it is needed twice after this call returns: for the name in the
    // question and for the write once the video has ended.
    charnew = static_cast<uint32_t>(code);
    AskForAdWatchConfirmation(kChangeCharacter);
}

std::string Mardok2Behaviour::ConfirmationText(const std::string& word) {
    if (word == kChangeCharacter)
        return MyClasses::FormatText(text("_MARDOK2_CHEAT_SWITCH_CHARACTER_CONFIRM"), {nameOf(charnew)});
    return InGameAdsBehaviour::ConfirmationText(word);
}

void Mardok2Behaviour::OnRewardVideoEnded(const std::string& word, const std::string& outcome) {
    // Other words hold their reward in pending_, which the base writes; the character change does
    // not use that slot and must not reach AddPendingReward.
    if (word != kChangeCharacter) {
        InGameAdsBehaviour::OnRewardVideoEnded(word, outcome);
        return;
    }
    // The slot is cleared here too, so a later video cannot change the character again.
    if (RewardLost(outcome))
        return;
    if (auto* manager = gameManager.get())
        manager->Dialogs().OpenConfirmation(
            {.content =
                 MyClasses::FormatText(text("_MARDOK2_CHEAT_SWITCH_CHARACTER_DONE"), {nameOf(charnew)}),
             .showHeader = false});
    WriteWord(addressChar, charnew);
}

engine::Routine Mardok2Behaviour::ShowInterstitialAdsOnEndLevel() {
    co_await engine::waitSeconds(3);
    // The round found after the first wait is the baseline, so the round already running at that
    // point does not count as a change.
    currentRound = ReadWord(kAddressRound);
    while (true) {
        int round = ReadWord(kAddressRound);
        // With a baseline of 1, reading 2 moves the baseline to 2 and raises the request once; the
        // next reading of 2 matches and lowers the flag, ready for round 3.
        if (round == currentRound) {
            _IsAlreadyShowAdsForThisLevel = false;
        } else if (!_IsAlreadyShowAdsForThisLevel) {
            currentRound = round;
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

engine::Routine Mardok2Behaviour::SetEasyLevelOnLaunchGame() {
    co_await engine::waitSeconds(3);
    // Written once after the fixed wait, with no look at the state word; without a host the write
    // does nothing.
    WriteWord(kAddressDifficulty, 2);
    co_await engine::waitSeconds(1);
}

}  // namespace engagement
