// The banner placement over the scripted network: the pause menu's banner, the wait for a fill and for the
// right-hand panel's width, the keep-or-hide rule over each scene and its dialogs, the click, and a
// request that ends before its fill.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/DialogFactory.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "app/ISceneController.h"
#include "engagement/ads/BannerAdController.h"
#include "engine/ui/RectTransform.h"
#include "play/DialogPause.h"
#include "tests/engagement/ads/AdsFixture.h"

namespace ads_test {
namespace {

using engagement::BannerAdController;

class BannerInPlay : public AdsInPlay {
  protected:
    void SetUp() override { enterGame(); }
    BannerAdController& banner() { return *scene->bannerController.get(); }
    bool onScreen() { return network().BannerState().visible; }
    // Null when the menu did not open, hence the assertions at the callers. Opening the menu also
    // asks for the banner.
    play::DialogPause* openPauseMenu() {
        scene->OnSettingButtonClicked();
        t.frame();
        return scene->dialogPause.get();
    }
};

TEST_F(BannerInPlay, ThePauseMenuShowsTheBannerCentredOnceFilledAndResumingHidesIt) {
    fillIn(BannerAdController::banner, 1);
    auto* menu = openPauseMenu();
    ASSERT_TRUE(menu);
    // Two waits of 0.6 s straddle the fill at 1 s: nothing at 0.6, on screen at 1.2.
    t.seconds(0.6);
    EXPECT_FALSE(onScreen()) << "not filled yet";
    t.seconds(0.6);
    ASSERT_TRUE(onScreen());
    EXPECT_TRUE(network().BannerState().centred);
    EXPECT_EQ(network().BannerState().position, platform::adnetwork::BannerPosition::BOTTOM_CENTER);
    auto params = network().Journal().calls("classic.setParams");
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].arguments, (nlohmann::json{{"centred", true}, {"marginRight", 0}}));

    menu->OnResumeClicked();
    t.seconds(1);
    EXPECT_FALSE(onScreen());
    EXPECT_TRUE(network().Classic().BannerIsLoaded()) << "hidden, not destroyed";
}

// The request is still pending after 20 seconds, and the journal shows that no show was tried on
// the unfilled placement.
TEST_F(BannerInPlay, WithoutAFillTheRequestKeepsWaitingAndShowsNothing) {
    neverFill(BannerAdController::banner);
    ASSERT_TRUE(openPauseMenu());
    t.seconds(20);
    EXPECT_TRUE(banner().IsShowPending());
    EXPECT_FALSE(onScreen());
    EXPECT_EQ(journaled("classic.BannerShow"), 0u);
}

TEST_F(BannerInPlay, ABannerAskedForByAMenuThatClosedBeforeTheFillNeverShows) {
    fillIn(BannerAdController::banner, 2);
    auto* menu = openPauseMenu();
    ASSERT_TRUE(menu);
    // The menu closes at about 0.5 s and the test runs on to 4.5 s, well past the fill at 2 s, so
    // a request that outlived its menu would show up.
    t.seconds(0.5);
    menu->OnResumeClicked();
    t.seconds(4);
    EXPECT_FALSE(banner().IsShowPending());
    EXPECT_FALSE(onScreen());
    EXPECT_EQ(journaled("classic.BannerShow"), 0u);
}

TEST_F(BannerInPlay, ANewRequestReplacesThePendingOne) {
    fillIn(BannerAdController::banner, 2);
    // All three requests come before the fill at 2 s; the single BannerShow after it proves that
    // they do not queue up.
    banner().ShowAdsBanner(false);
    banner().ShowAdsBanner(true);
    ASSERT_TRUE(openPauseMenu());  // a third, from the menu
    t.seconds(3);
    EXPECT_EQ(journaled("classic.BannerShow"), 1u);
    EXPECT_TRUE(onScreen());
}

TEST_F(BannerInPlay, AnUnmeasuredRightPanelHoldsTheBannerUntilItsWidthIsKnown) {
    fillIn(BannerAdController::banner, 0);
    // A margin of 0 with a right panel set counts as not yet measured, so the request waits
    // although the fill is immediate. The pause menu's centred banner is sent with margin 0
    // without such a wait.
    app::GameConfigs::marginRight() = 0;
    banner().rectPanelRight = &engine::RectTransform::of(scene->object());
    banner().ShowAdsBanner(false);
    t.seconds(2);
    EXPECT_EQ(journaled("classic.setParams"), 0u);
    EXPECT_TRUE(banner().IsShowPending());
    app::GameConfigs::marginRight() = 150;
    // One frame is enough: the waiting request looks at the margin again by itself, with no new
    // ShowAdsBanner call.
    t.frame();
    auto params = network().Journal().calls("classic.setParams");
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].arguments, (nlohmann::json{{"centred", false}, {"marginRight", 150}}));
    EXPECT_EQ(journaled("classic.BannerShow"), 1u);
}

TEST_F(BannerInPlay, AClickOnTheBannerSkipsTheAdOnTheNextResume) {
    fillIn(BannerAdController::banner, 0);
    ASSERT_TRUE(openPauseMenu());
    t.frame();
    ASSERT_TRUE(onScreen());
    // Cleared once the banner is up, so the true below comes from the click.
    ads().skipShowingAdOnResume = false;
    network().ClickBanner();
    EXPECT_TRUE(ads().skipShowingAdOnResume);
}

TEST_F(BannerInPlay, TheEndOfThePlaySceneDestroysTheBanner) {
    fillIn(BannerAdController::banner, 0);
    ASSERT_TRUE(openPauseMenu());
    t.frame();
    // Checked first, so the false after the scene change means the banner was destroyed and not
    // that it never filled; hiding alone would leave it loaded.
    ASSERT_TRUE(network().Classic().BannerIsLoaded());
    world().container().resolve<app::ISceneController>().ChangeScene("MainMenu");
    ASSERT_TRUE(runUntilScene("MainMenu"));
    t.frame();
    EXPECT_FALSE(network().Classic().BannerIsLoaded());
    EXPECT_FALSE(onScreen());
}

// Each row on a fresh app: the dialogs the scene has when the banner comes on screen, and whether it stays.
TEST(BannerKeepOrHide, TheBannerStaysOnlyWhereTheScenesDialogsAllowIt) {
    struct Row {
        std::string name;
        bool inGame;
        std::function<void(AdsInPlay&, BannerAdController&)> arrange;
        bool stays;
    };
    // An ASSERT in a lambda leaves only the lambda, so after a failure here the row still runs its
    // later checks.
    auto confirmation = [](AdsInPlay& f) {
        auto* dialog = f.world().container().resolve<app::GameManager>().Dialogs().OpenConfirmation(
            {.content = std::string("A notice")});
        ASSERT_TRUE(dialog);
        f.t.seconds(0.5);
    };
    auto pauseMenu = [](AdsInPlay& f) {
        f.scene->OnSettingButtonClicked();
        f.t.seconds(0.5);
        ASSERT_TRUE(f.scene->dialogPause);
    };
    // The rows hold the two helpers by reference, so those have to be declared before the table
    // and outlive it.
    std::vector<Row> rows = {
        {"main menu, no dialog", false, [](AdsInPlay&, BannerAdController&) {}, true},
        {"main menu, a dialog", false, [&](AdsInPlay& f, BannerAdController&) { confirmation(f); }, false},
        {"play scene, no dialog", true, [](AdsInPlay&, BannerAdController&) {}, false},
        {"play scene, the pause menu alone", true, [&](AdsInPlay& f, BannerAdController&) { pauseMenu(f); },
         true},
        {"play scene, the pause menu and another", true,
         [&](AdsInPlay& f, BannerAdController&) {
             pauseMenu(f);
             confirmation(f);
         },
         false},
        {"play scene, another alone", true, [&](AdsInPlay& f, BannerAdController&) { confirmation(f); },
         false},
        {"neither scene", true,
         [](AdsInPlay&, BannerAdController& banner) {
             // With no scene kind the dialog rule has nothing to judge by, so the banner stays,
             // where the same play scene without a dialog hides it.
             banner.gameSceneKind = BannerAdController::SceneKind::None;
             banner.gameScene = nullptr;
         },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Built by hand for each row, so SetUp() does not run and the journal counts start afresh.
        AdsInPlay f;
        BannerAdController* banner = nullptr;
        if (row.inGame) {
            f.enterGame();
            banner = f.scene->bannerController.get();
        } else {
            f.world().loadScene(composition::SceneNames().front());
            ASSERT_TRUE(f.runUntilScene("MainMenu"));
            f.t.seconds(1);
            banner = f.world().findObjectOfType<BannerAdController>();
        }
        ASSERT_TRUE(banner);
        // Checked before arrange, as the last row overwrites the kind.
        EXPECT_EQ(banner->gameSceneKind,
                  row.inGame ? BannerAdController::SceneKind::Play : BannerAdController::SceneKind::MainMenu);
        row.arrange(f, *banner);
        // Filled only now, because the pause menu asks for a banner as it opens; an earlier fill
        // could put that one on screen before the row's own request.
        f.fillIn(BannerAdController::banner, 0);
        banner->ShowAdsBanner(true);
        f.t.frame();
        // Shown once even where the rule then hides it: the hiding follows the show, and both fit
        // in the single frame above.
        EXPECT_EQ(f.journaled("screen.bannerShown"), 1u) << "it came on screen";
        EXPECT_EQ(f.network().BannerState().visible, row.stays);
        EXPECT_TRUE(f.network().Classic().BannerIsLoaded()) << "hidden, not destroyed";
    }
}

}  // namespace
}  // namespace ads_test
