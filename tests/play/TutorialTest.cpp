// The in-play tutorial in the app on the fake clock: on a fresh installation the pause step, then the
// rewind step, then the pause menu's options step, each once, with the overlay taps that count only after
// 2 s and 1 s, the pause menu kept shut during a step, and the one tutorial of the run.
#include <string>

#include "engagement/ads/AdsManager.h"
#include "engine/core/Prefs.h"
#include "engine/tween/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "input/TouchControls.h"
#include "play/DialogPause.h"
#include "play/DialogRewind.h"
#include "play/TutorialFlow.h"
#include "tests/play/PlayFixture.h"

namespace play_test {
namespace {

using emulation::ConsoleState;
using play::TUTORIALACTION;
using play::TutorialFlow;

// Plays the tutorial in the running play scene on the fake clock and checks, step by step, the
// current step, the state of the game, the touch controls and what is stored as shown. The steps
// already shown live in the prefs, so freshStore() has to run before the game scene is entered.
// Pause and rewind follow each other in the scene, while the options step waits for the pause
// menu. Taps go through the overlay button, and whether one counts depends on the time since its
// step began, so the waits between taps belong to what is tested.
class TutorialTest : public PlayFixture {
  protected:
    // A fresh installation: no step shown yet, except those given.
    void freshStore(std::initializer_list<TUTORIALACTION> shown = {}) {
        // Clears all steps first and only then marks the given ones; the other way round would
        // wipe those marks.
        for (int step = 0; step < TutorialFlow::kSteps; ++step)
            world().prefs().deleteKey(TutorialFlow::KeyOf(static_cast<TUTORIALACTION>(step)));
        for (auto step : shown)
            world().prefs().setInt(TutorialFlow::KeyOf(step), 1);
    }
    TutorialFlow* tutorial() { return TutorialFlow::Instance(); }
    void tap() {
        // The press alone does not promise an end of the step: tests also tap too early on purpose
        // and expect the step to stay.
        tutorial()->btnOverlay->press();
        t.frame();
    }
    // A missing key reads as 0, the same as not shown.
    int stored(TUTORIALACTION step) { return world().prefs().getInt(TutorialFlow::KeyOf(step), 0); }
    engine::SceneObject* rewindButton() { return scene->dialogRewind->btnRewind.get(); }
};

TEST_F(TutorialTest, AFreshInstallShowsThePauseTheRewindAndTheOptionsStepEachOnce) {
    freshStore();
    enterGame(false);  // one second in
    ASSERT_TRUE(tutorial());
    EXPECT_EQ(tutorial()->CurTurorial(), TUTORIALACTION::PAUSEBUTTON);
    EXPECT_EQ(host->State(), ConsoleState::Pausing) << "the pause step holds the game";
    EXPECT_FALSE(input::TouchControls::current().enabled());
    EXPECT_EQ(tutorial()->txtDisplay->text(), "Tap here to pause the game, save or change the options.");
    EXPECT_TRUE(tutorial()->imgBackground->object().activeSelf());
    // The button gets a canvas of its own with its own sorting order for the length of the step.
    // It must be gone afterwards, and the next step's button gets one instead.
    auto* lifted = scene->btnPauseImage->getComponent<engine::Canvas>();
    ASSERT_TRUE(lifted);
    EXPECT_TRUE(lifted->overrideSorting);
    EXPECT_EQ(lifted->sortingOrder, 5);
    EXPECT_TRUE(scene->btnPauseImage->child(0)->getComponent<engine::ParticleSystem>())
        << "behind the button";
    EXPECT_EQ(stored(TUTORIALACTION::REWARDSBUTTON), 1) << "the rewards step is always counted as shown";

    tap();  // 1 s into a 2 s step
    EXPECT_EQ(tutorial()->CurTurorial(), TUTORIALACTION::PAUSEBUTTON);
    // The pause button is the one being pointed at, yet its menu must not open while the step
    // runs.
    scene->OnSettingButtonClicked();
    EXPECT_FALSE(scene->dialogPause);

    // One second from entering plus 1.1 s passes the 2 s limit.
    t.seconds(1.1);
    tap();
    EXPECT_EQ(stored(TUTORIALACTION::PAUSEBUTTON), 1);
    EXPECT_EQ(tutorial()->CurTurorial(), TUTORIALACTION::REWINDBUTTON) << "the rewind step follows at once";
    EXPECT_FALSE(scene->btnPauseImage->getComponent<engine::Canvas>());
    EXPECT_TRUE(rewindButton()->getComponent<engine::Canvas>());
    EXPECT_EQ(host->State(), ConsoleState::Pausing);

    // The rewind step counts from its own start: 0.5 s is too early, and 0.6 s more makes 1.1 s,
    // past its limit of 1 s.
    t.seconds(0.5);
    tap();
    EXPECT_EQ(tutorial()->CurTurorial(), TUTORIALACTION::REWINDBUTTON) << "taps count after 1 s";
    t.seconds(0.6);
    tap();
    t.frame();
    EXPECT_EQ(tutorial()->CurTurorial(), TUTORIALACTION::NONE);
    EXPECT_EQ(stored(TUTORIALACTION::REWINDBUTTON), 1);
    EXPECT_EQ(host->State(), ConsoleState::Playing) << "the rewind step's end lets the game go on";
    EXPECT_TRUE(input::TouchControls::current().enabled());
    EXPECT_FALSE(tutorial()->btnOverlay->object().activeSelf());

    auto* ads = world().container().tryResolve<engagement::AdsManager>();
    ASSERT_TRUE(ads);
    // The same call that was refused during the pause step opens the menu now that no step is
    // running.
    scene->OnSettingButtonClicked();
    ASSERT_TRUE(scene->dialogPause);
    t.frame();  // the menu starts
    EXPECT_EQ(tutorial()->CurTurorial(), TUTORIALACTION::OPTIONBUTTON);
    // Ads are held back for as long as the options step is up and allowed again at its end.
    EXPECT_FALSE(ads->IsAllowShowAds());
    ASSERT_TRUE(tutorial()->psComponent);
    EXPECT_FLOAT_EQ(tutorial()->psComponent->startSize, 8.0f);
    t.seconds(1.1);
    tap();
    EXPECT_EQ(tutorial()->CurTurorial(), TUTORIALACTION::NONE);
    EXPECT_TRUE(ads->IsAllowShowAds());
    EXPECT_EQ(stored(TUTORIALACTION::OPTIONBUTTON), 1);

    scene->dialogPause->OnResumeClicked();
    t.seconds(1.5);
    scene->OnSettingButtonClicked();
    t.frame();
    EXPECT_EQ(tutorial()->CurTurorial(), TUTORIALACTION::NONE) << "shown once";

    // The next game scene brings a copy of its own, which gives way to the first.
    world().loadScene("Game");
    t.seconds(1.5);
    // The search takes in inactive objects, so the second copy has to be destroyed, not just
    // switched off.
    EXPECT_EQ(world().findObjectsOfType<TutorialFlow>(true).size(), 1u);
    EXPECT_EQ(tutorial()->CurTurorial(), TUTORIALACTION::NONE);
    // The fixture's host belongs to the scene just left, so the new scene's one is looked up.
    auto* host2 = world().findObjectOfType<emulation::OstrineManager>();
    ASSERT_TRUE(host2);
    EXPECT_EQ(host2->State(), ConsoleState::Playing);
}

TEST_F(TutorialTest, WhenOnlyTheRewindStepIsLeftTheGameRunsOnAndThePauseButtonWaitsForIt) {
    // With the pause step already shown, the rewind step comes first and nothing has paused the
    // game. In the full run it takes over the pause from the step before it.
    freshStore({TUTORIALACTION::PAUSEBUTTON, TUTORIALACTION::OPTIONBUTTON});
    enterGame(false);
    ASSERT_TRUE(tutorial());
    EXPECT_EQ(tutorial()->CurTurorial(), TUTORIALACTION::REWINDBUTTON);
    EXPECT_EQ(host->State(), ConsoleState::Playing);
    // The touch controls are off during the step even though the game itself goes on.
    EXPECT_FALSE(input::TouchControls::current().enabled());
    scene->OnSettingButtonClicked();
    EXPECT_FALSE(scene->dialogPause) << "no pause menu during a step";
    // One second from entering plus 0.2 s is past the rewind step's limit of 1 s.
    t.seconds(0.2);
    tap();
    t.frame();
    EXPECT_EQ(tutorial()->CurTurorial(), TUTORIALACTION::NONE);
    EXPECT_EQ(host->State(), ConsoleState::Playing);
    EXPECT_TRUE(input::TouchControls::current().enabled());
    scene->OnSettingButtonClicked();
    EXPECT_TRUE(scene->dialogPause);
}

TEST_F(TutorialTest, InAnOnlineMatchThePauseStepLetsTheGameGoOnAndTheRewindStepWaits) {
    freshStore();
    world().loadScene(composition::SceneNames().front());
    ASSERT_TRUE(runUntilScene("MainMenu"));
    t.seconds(1);
    // The mode has to be set before the game scene loads, which is why this test goes through the
    // menu and changes the scene itself.
    world().container().resolve<app::GameManager>().SetModePlay(app::PlayingMode::Multiplayer_Online);
    world().container().resolve<app::ISceneController>().ChangeScene("Game");
    ASSERT_TRUE(runUntilScene("Game"));
    // Just past the pause step's 2 s, so the first tap counts.
    t.seconds(2.1);
    ASSERT_TRUE(tutorial());
    EXPECT_EQ(tutorial()->CurTurorial(), TUTORIALACTION::PAUSEBUTTON);
    tap();
    t.frame();
    EXPECT_EQ(tutorial()->CurTurorial(), TUTORIALACTION::NONE) << "no step on the hidden rewind control";
    // The step is skipped and not marked as shown, so it is still open for a later game.
    EXPECT_EQ(stored(TUTORIALACTION::REWINDBUTTON), 0);
    auto* game = world().findObjectOfType<emulation::OstrineManager>();
    ASSERT_TRUE(game);
    EXPECT_NE(game->State(), ConsoleState::Pausing);
    EXPECT_TRUE(input::TouchControls::current().enabled());
}

TEST_F(TutorialTest, OnceEveryStepWasShownTheTutorialIsInactiveAndCallsBackAtOnce) {
    enterGame();  // a returning player
    ASSERT_TRUE(tutorial());
    EXPECT_FALSE(tutorial()->object().activeSelf());
    int calls = 0;
    // No frame runs between the call and the count, so the callback has to come from within
    // PlayAction(), even on an inactive object.
    tutorial()->PlayAction(TUTORIALACTION::PAUSEBUTTON, scene->btnPauseImage.get(), [&] { ++calls; });
    // A null callback must be accepted on the same path.
    tutorial()->PlayAction(TUTORIALACTION::REWINDBUTTON, rewindButton(), nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tutorial()->CurTurorial(), TUTORIALACTION::NONE);
}

}  // namespace
}  // namespace play_test
