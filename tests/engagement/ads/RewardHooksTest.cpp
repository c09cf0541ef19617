// The reward hooks over the stand-in core's memory in the game scene: the checks before a reward (in play,
// the cap, the last round), the video, what is written (only after a video watched to the end), the
// character change and the easy start.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Dialog2Buttons.h"
#include "app/DialogConfirmation.h"
#include "engagement/ads/RewardedVideoAdController.h"
#include "engagement/ads/rewards/DialogChooseCharacter.h"
#include "engagement/ads/rewards/DialogRewards.h"
#include "engagement/ads/rewards/InGameAdsFeature.h"
#include "engagement/ads/rewards/Mardok2Behaviour.h"
#include "engagement/ads/rewards/MardokBehaviour.h"
#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "play/DialogPause.h"
#include "saves/GameSave.h"
#include "tests/engagement/ads/AdsFixture.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/TextFormat.h"

namespace ads_test {
namespace {

using engagement::Mardok2Behaviour;
using engagement::MardokBehaviour;
using engagement::RewardedVideoAdController;
using MyClasses::MyLocalizationManager;

// Puts the app into the game scene and lets a test set the core's memory, press a reward button
// and read back memory and notices. Its helpers are public because a plain TEST below also builds
// it as an object.
class RewardHooks : public AdsInPlay {
  public:
    void SetUp() override {
        enterGame();
        world().application().setInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        // A granted reward sets this flag, so it starts as false for cheated() to show what the
        // reward did.
        saves::GameSave::Instance()->CheatEnabled = false;
    }
    // The hooks class decides which game's addresses and texts are used; the feature around it is
    // the same for both. The scene's controllers are handed over here, so this works only after
    // SetUp().
    template <class Hooks>
    engagement::InGameAdsFeature& start() {
        auto& feature = engine::SceneObject::create("Rewards").addComponent<engagement::InGameAdsFeature>();
        feature.Init(&ads(), host, scene->interstitialController.get(), rewarded(),
                     std::make_shared<Hooks>());
        return feature;
    }
    RewardedVideoAdController* rewarded() { return scene->rewardedVideoController.get(); }
    int word(uint32_t address) { return host->GetValueAtAddress(address, true, false); }
    void setWord(uint32_t address, int value) { host->SetValueAtAddress(address, value, true); }
    template <class T>
    T* top() {
        // A dialog of another type gives null, and so does one that is still closing, so a test
        // cannot take an answered dialog for a new one.
        auto* dialog = dynamic_cast<T*>(scene->TopDialog());
        return dialog && !dialog->IsClosing() ? dialog : nullptr;
    }
    std::string shownContent() {
        auto* notice = top<app::DialogConfirmation>();
        return notice && notice->txtContent ? notice->txtContent->text() : "";
    }
    // Says yes to the question before the video, which ends as the script says.
    void watch(ShowResult result) {
        // The ad is ready at once and ends 1 s later; the 2 s below cover both. The script has to
        // be in place before the yes, which leads to the request.
        fillIn(RewardedVideoAdController::rewardedVideo, 0, {.result = result, .resultAfter = 1});
        auto* question = top<app::Dialog2Buttons>();
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's
        // later checks still run.
        ASSERT_TRUE(question) << "the question before the video";
        question->OnButtonYesClicked();
        t.seconds(2);
    }
    static std::string text(const char* key) { return MyLocalizationManager::LoadKey(key); }
    bool cheated() { return saves::GameSave::Instance()->CheatEnabled; }
};

TEST_F(RewardHooks, APressOutsidePlayAsksForPlayAndPlaysNoVideo) {
    auto& feature = start<MardokBehaviour>();
    // The word at this address holds the game's state; 26 here, and 0 in the pause menu test, both
    // count as outside play.
    setWord(0xFFFF00, 26);
    feature.OnButtonClick(0);
    t.seconds(0.5);
    EXPECT_EQ(shownContent(), text("_MORE_LIVES_ACTION_PHASE_REQUIRED"));
    EXPECT_FALSE(rewarded()->IsRequestRunning());
    EXPECT_EQ(journaled("content.Show"), 0u);
}

TEST_F(RewardHooks, ContinuesAtTheCapGiveTheLimitError) {
    auto& feature = start<MardokBehaviour>();
    setWord(0xFFFF00, MardokBehaviour::kStateInPlay);
    // Five is the cap: with 5 the press is refused before any question, while the next test starts
    // from 4 and is allowed to reach 5.
    setWord(MardokBehaviour::kAddressContinues, 5);
    feature.OnButtonClick(0);
    t.seconds(0.5);
    EXPECT_EQ(shownContent(), text("_DIALOG_REWARDS_REACHEDLIMIT"));
    EXPECT_FALSE(top<app::Dialog2Buttons>());
}

TEST_F(RewardHooks, AWatchedVideoAddsAContinueAndMarksTheSessionAsCheated) {
    auto& feature = start<MardokBehaviour>();
    setWord(0xFFFF00, MardokBehaviour::kStateInPlay);
    setWord(MardokBehaviour::kAddressContinues, 4);
    feature.OnButtonClick(0);
    t.seconds(0.5);
    auto* question = top<app::Dialog2Buttons>();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->txtContent->text(), text("_DIALOG_REWARDS_MC_CONTENT"));
    watch(ShowResult::finished);
    EXPECT_EQ(word(MardokBehaviour::kAddressContinues), 5);
    EXPECT_TRUE(cheated());
    EXPECT_EQ(shownContent(), MyClasses::FormatText(text("_DIALOG_REWARDS_MC_DONE"), {5}));
    // Other callers' videos go through the same controller, so a handler left in the slot would
    // grant this reward again.
    EXPECT_FALSE(rewarded()->onActionRewardedVideoReceivedRewardEvent) << "the reward slot is cleared";
    EXPECT_TRUE(ads().skipShowingAdOnResume);
}

// This has a suite name of its own because googletest does not allow TEST and TEST_F under one
// suite name.
TEST(RewardHooksTable, AVideoNotWatchedToTheEndWritesNothing) {
    for (auto result : {ShowResult::skipped, ShowResult::failed}) {
        SCOPED_TRACE(resultName(result));
        RewardHooks f;
        // googletest calls SetUp() only on the fixture object it creates itself, so here it is
        // called by hand for each result.
        f.SetUp();
        auto& feature = f.start<MardokBehaviour>();
        f.setWord(0xFFFF00, MardokBehaviour::kStateInPlay);
        f.setWord(MardokBehaviour::kAddressContinues, 3);
        feature.OnButtonClick(0);
        f.t.seconds(0.5);
        f.watch(result);
        EXPECT_EQ(f.word(MardokBehaviour::kAddressContinues), 3);
        EXPECT_FALSE(f.cheated());
        EXPECT_EQ(f.shownContent(), RewardHooks::text("_DIALOG_REWARDS_NOT_WATCHED"));
        EXPECT_FALSE(f.rewarded()->onActionRewardedVideoReceivedRewardEvent);
    }
}

TEST_F(RewardHooks, TheSpecialAttackIsRefusedInTheLastRoundAndAddedAsAByteBefore) {
    auto& feature = start<MardokBehaviour>();
    setWord(0xFFFF00, MardokBehaviour::kStateInPlay);
    // With 7 in this word the reward is refused, with 3 it is granted. The state is in play both
    // times, so the round makes the difference.
    setWord(0xFFFF02, 7);
    feature.OnButtonClick(1);
    t.seconds(0.5);
    EXPECT_EQ(shownContent(), text("_DIALOG_REWARDS_DISABLE_SA"));
    top<app::DialogConfirmation>()->OnButtonClicked();
    t.seconds(1);

    setWord(0xFFFF02, 3);
    // This count is a single byte, so it is set and read with the byte calls, not with setWord()
    // and word() as the continues are: 2 becomes 3.
    host->SetByteAtAddress(MardokBehaviour::kAddressSpecialAttacks, 2);
    feature.OnButtonClick(1);
    t.seconds(0.5);
    watch(ShowResult::finished);
    EXPECT_EQ(host->GetByteAtAddress(MardokBehaviour::kAddressSpecialAttacks), 3);
    EXPECT_EQ(shownContent(), MyClasses::FormatText(text("_DIALOG_REWARDS_MSA_DONE"), {3}));
}

TEST_F(RewardHooks, TheCharacterChangeWritesTheChosenCodeOnceAndClearsTheSlot) {
    auto& feature = start<Mardok2Behaviour>();
    setWord(0xFFFC02, Mardok2Behaviour::kStateInPlay);
    // The word at this address holds the code of the character in play. Codes are not positions in
    // Chars: code 2 hides entry 1, and the click below passes 6 although the list has four
    // entries.
    setWord(0xFFEF0C, 2);
    feature.OnButtonClick(1);
    t.seconds(0.5);
    auto* choose = top<engagement::DialogChooseCharacter>();
    ASSERT_TRUE(choose);
    ASSERT_EQ(choose->Chars.size(), 4u);
    EXPECT_TRUE(choose->Chars[0]->activeSelf());
    EXPECT_FALSE(choose->Chars[1]->activeSelf()) << "the character in play is not offered";
    choose->OnCharClick(6);
    t.seconds(0.5);
    auto* question = top<app::Dialog2Buttons>();
    ASSERT_TRUE(question);
    EXPECT_EQ(
        question->txtContent->text(),
        MyClasses::FormatText(text("_MARDOK2_CHEAT_SWITCH_CHARACTER_CONFIRM"), {std::string("Ysolde")}));
    watch(ShowResult::finished);
    EXPECT_EQ(word(0xFFEF0C), 6);
    EXPECT_EQ(shownContent(),
              MyClasses::FormatText(text("_MARDOK2_CHEAT_SWITCH_CHARACTER_DONE"), {std::string("Ysolde")}));
    EXPECT_FALSE(rewarded()->onActionRewardedVideoReceivedRewardEvent);

    // A later video (another caller's) changes nothing.
    setWord(0xFFEF0C, 0);
    // A handler left in the slot would write 6 over the 0 just set, so the 0 read below shows that
    // the slot no longer acts.
    fillIn(RewardedVideoAdController::rewardedVideo, 0, {.result = ShowResult::finished});
    rewarded()->ShowRewardedVideoAd();
    t.seconds(1);
    EXPECT_EQ(word(0xFFEF0C), 0);
}

TEST_F(RewardHooks, TheEasyStartWritesEachGamesDifficultyWord) {
    auto& first = start<MardokBehaviour>();
    setWord(0xFFFF00, MardokBehaviour::kStateGameStart);
    setWord(MardokBehaviour::kAddressDifficulty, 3);
    first.StartEventSetEasyLevelOnLaunchGame();
    // 2.5 s and then 1 s more bracket the delay of 3 s: the old value still stands at 2.5 s and
    // has been replaced by 3.5 s.
    t.seconds(2.5);
    EXPECT_EQ(word(MardokBehaviour::kAddressDifficulty), 3) << "after 3 s";
    t.seconds(1);
    EXPECT_EQ(word(MardokBehaviour::kAddressDifficulty), 0);

    auto& second = start<Mardok2Behaviour>();
    // The easy value differs between the games: 0 in the first, 2 in the second. Each word starts
    // from another value, 3 and 0, so that the write can be seen.
    setWord(Mardok2Behaviour::kAddressDifficulty, 0);
    second.StartEventSetEasyLevelOnLaunchGame();
    t.seconds(3.2);
    EXPECT_EQ(word(Mardok2Behaviour::kAddressDifficulty), 2);
}

TEST_F(RewardHooks, ThePauseMenusRewardsHandlerOpensTheRewardsOnlineAndAsksForAConnectionOffline) {
    auto& feature = start<MardokBehaviour>();
    scene->OnSettingButtonClicked();
    t.frame();
    auto* menu = scene->dialogPause.get();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->btnRewards->activeSelf()) << "the rewards button stays hidden";

    world().application().setInternetReachability(engine::NetworkReachability::NotReachable);
    menu->OnRewardButtonClicked("");
    t.seconds(0.5);
    auto* offline = top<app::Dialog2Buttons>();
    ASSERT_TRUE(offline);
    world().application().setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    offline->OnButtonYesClicked();  // try again
    t.seconds(0.5);

    auto* rewards = top<engagement::DialogRewards>();
    ASSERT_TRUE(rewards) << "the retry opened the rewards";
    auto buttons = rewards->listButtons->children();
    // The buttons stand in the order of the indexes used with OnButtonClick() above: 0 for the
    // continue, 1 for the special attack.
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->findChild("Text")->getComponent<engine::Text>()->text(),
              text("_DIALOG_REWARDS_MC"));
    EXPECT_EQ(buttons[1]->findChild("Text")->getComponent<engine::Text>()->text(),
              text("_DIALOG_REWARDS_MSA"));
    EXPECT_TRUE(buttons[1]->findChild("Image")->getComponent<engine::Image>()->sprite) << "its icon";
    EXPECT_EQ(rewards->inGameAdsFeature.get(), &feature);

    // Out of play, a press is answered by a notice, which shows the way from the button to the
    // hooks without needing a video.
    setWord(0xFFFF00, 0);
    buttons[0]->getComponent<engine::Button>()->press();
    t.seconds(0.5);
    EXPECT_EQ(shownContent(), text("_MORE_LIVES_ACTION_PHASE_REQUIRED")) << "the press reached the hooks";
}

}  // namespace
}  // namespace ads_test
