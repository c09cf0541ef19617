// The pause menu in the app on the fake clock: the one-second locks of resume and save, the main-menu
// button under its exit prompt, the high-score report, the grid of a short screen, the save that waits for
// the cloud sync, and the online countdown.
#include <string>
#include <vector>

#include "account/ServicesManager.h"
#include "app/Dialog2Buttons.h"
#include "app/DialogConfirmation.h"
#include "app/DialogLoading.h"
#include "app/NetworkManager.h"
#include "engine/core/Application.h"
#include "engine/core/Prefs.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "multiplayer/MultiplayerManager.h"
#include "play/DialogPause.h"
#include "play/DialogSaveLoad.h"
#include "tests/play/PlayFixture.h"
#include "toolkit/MyLocalizationManager.h"

namespace play_test {
namespace {

using play::DialogPause;
using account::SlotAccount;

// Each test begins already in play, because SetUp enters the game before the body runs. The tests
// further down that need a different world per row build their own PlayFixture instead of using
// this class.
class PauseMenuTest : public PlayFixture {
  protected:
    void SetUp() override { enterGame(); }
    // Opens the menu the way the scene does and runs one frame, so what the menu does on its first
    // frame is done when the caller gets it. The pointer is borrowed from scene->dialogPause and
    // can be null, so callers assert it before use.
    DialogPause* openMenu() {
        scene->OnSettingButtonClicked();
        t.frame();  // the menu starts
        return scene->dialogPause.get();
    }
    // Walks the whole stack rather than just its top, so a duplicate hidden under another dialog
    // is counted too. Empty entries are skipped. The result of isKind is only tested for truth, so
    // a lambda may return the pointer from a dynamic_cast directly.
    size_t countOnStack(auto isKind) {
        size_t n = 0;
        for (const auto& dialog : scene->DialogStack())
            if (dialog && isKind(dialog.get()))
                ++n;
        return n;
    }
    size_t saveDialogs() {
        return countOnStack([](app::BaseGameDialog* d) { return dynamic_cast<play::DialogSaveLoad*>(d); });
    }
};

TEST_F(PauseMenuTest, SaveIgnoresASecondPressWithinASecond) {
    auto* menu = openMenu();
    ASSERT_TRUE(menu);
    int saves = 0;
    // The counter replaces whatever handler was there, so the save dialog found below is opened by
    // the menu itself and not by this callback.
    menu->onSaveButtonClicked = [&](const std::string&) { ++saves; };
    menu->OnSaveClicked();
    // No frame runs between the two presses, so this one falls at the very start of the lock.
    menu->OnSaveClicked();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(saveDialogs(), 1u);
    // Slightly more than one second, so that the next press is clearly past the lock and not on
    // its edge.
    t.seconds(1.05);
    menu->OnSaveClicked();
    EXPECT_EQ(saves, 2) << "the lock is released a second later";
}

TEST_F(PauseMenuTest, ResumeIgnoresASecondPressWithinASecond) {
    auto* menu = openMenu();
    ASSERT_TRUE(menu);
    int resumes = 0;
    // The scene's handler is copied before it is overwritten. The wrapper calls the copy, so the
    // press still resumes the game and the console state can be checked as well as the count.
    auto resume = menu->onResumeButtonClicked;
    menu->onResumeButtonClicked = [&](const std::string& data) {
        ++resumes;
        resume(data);
    };
    menu->OnResumeClicked();
    menu->OnResumeClicked();
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(host->State(), emulation::ConsoleState::Playing);
}

TEST_F(PauseMenuTest, TheMainMenuButtonHasNoLockButItsExitPromptCoversTheMenu) {
    auto* menu = openMenu();
    ASSERT_TRUE(menu);
    std::vector<std::string> calls;
    // As with resume, the original handler is kept and called, since it is what brings up the exit
    // prompt.
    auto exitPrompt = menu->onMainButtonClicked;
    menu->onMainButtonClicked = [&](const std::string& data) {
        calls.push_back(data);
        exitPrompt(data);
    };
    menu->OnMainClicked();
    menu->OnMainClicked();
    // Both presses arrive, each with the same data; a lock like the one on save or resume would
    // leave a single entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"MainMenu", "MainMenu"}));
    EXPECT_TRUE(dynamic_cast<app::Dialog2Buttons*>(scene->TopDialog())) << "the exit prompt is in front";
    // The front of the stack is its bottom, the dialog opened first, while TopDialog gives the one
    // the player sees.
    EXPECT_EQ(scene->DialogStack().front().get(), menu) << "the menu stays open under it";
    EXPECT_FALSE(menu->IsClosing());
}

TEST(PauseMenuShare, ConnectedItSharesOfflineItAsksForAConnectionWithTheNetworkingSiteText) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        PlayFixture f;
        // Reachability is set before the game is entered, so the scene and the menu never see
        // another state in this row. That is why each row needs a fresh fixture.
        f.world().application().setInternetReachability(
            online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                   : engine::NetworkReachability::NotReachable);
        f.enterGame();
        f.scene->OnSettingButtonClicked();
        auto* menu = f.scene->dialogPause.get();
        ASSERT_TRUE(menu);
        int shares = 0;
        menu->onShareButtonClicked = [&](const std::string&) { ++shares; };
        menu->OnShareClicked(true);
        auto* network = f.world().container().tryResolve<app::NetworkManager>();
        ASSERT_TRUE(network);
        auto* prompt = dynamic_cast<app::Dialog2Buttons*>(f.scene->TopDialog());
        if (online) {
            EXPECT_EQ(shares, 1);
            EXPECT_FALSE(prompt);
            // The online row is finished; the rest of the loop body is for the offline one.
            continue;
        }
        EXPECT_EQ(shares, 0);
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->txtContent->text(), MyClasses::MyLocalizationManager::LoadKey(
                                                  "_DIALOG_CONTENT_NO_INTERNET_SIGN_IN_REQUIRED_FB"));
        ASSERT_TRUE(network->onRetryCallback);
        // The connection returns before the retry is reported. The count was 0 up to here, so the
        // single share comes from the retry callback and not from the first press.
        f.world().application().setInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        network->onRetryCallback(true);
        EXPECT_EQ(shares, 1) << "the retry shares once connected";
    }
}

TEST(PauseMenuScore, OnlyASignedInPlayerWithoutCheatsReportsAScoreAboveZero) {
    struct Row {
        int score;
        bool signedIn, cheats, reported;
    };
    // The first row meets all three conditions. Each of the others breaks exactly one: a score of
    // 0, signed out, then cheats on. A failing row therefore points at the condition that was
    // lost.
    for (const Row& row : std::vector<Row>{{4321, true, false, true},
                                           {0, true, false, false},
                                           {4321, false, false, false},
                                           {4321, true, true, false}}) {
        SCOPED_TRACE(std::to_string(row.score) + (row.signedIn ? " signed in" : " signed out") +
                     (row.cheats ? " cheats" : ""));
        EXPECT_EQ(DialogPause::ShouldReportScore(row.score, row.signedIn, row.cheats), row.reported);
    }
}

TEST_F(PauseMenuTest, ASignedOutPlayerSendsNoScore) {
    app::GameConfigs::hiScoreAddress() = {0xFFBEF2};
    app::GameConfigs::isShort() = false;
    app::GameConfigs::isDecimal() = false;
    // A score above zero is put in the game's memory first, so a missing report can't be explained
    // by there being nothing to report.
    host->SetValueAtAddress(0xFFBEF2, 4321, false);
    ASSERT_TRUE(openMenu());
    // Opening the menu is the only action taken, and the key's absence is checked rather than its
    // value, so even a stored 0 would fail.
    EXPECT_FALSE(world().prefs().hasKey(account::ServicesManager::kHiScoreKey));
}

TEST(PauseMenuGrid, BelowSevenHundredPixelsTheGridShrinksDropsAndLiftsItsLabels) {
    struct Row {
        int screenHeight;
        bool small;
    };
    // 699 and 700 pin the limit: 700 itself already counts as tall.
    for (const Row& row : std::vector<Row>{{640, true}, {699, true}, {700, false}, {1080, false}}) {
        SCOPED_TRACE(row.screenHeight);
        PlayFixture f;
        f.world().application().info().screenHeight = row.screenHeight;
        f.enterGame();
        f.scene->OnSettingButtonClicked();
        auto* menu = f.scene->dialogPause.get();
        ASSERT_TRUE(menu);
        auto* grid = menu->object().findChild("Panel/Buttons");
        ASSERT_TRUE(grid);
        auto* label = grid->findChild("BtnSave/Text");
        ASSERT_TRUE(label);
        // Position and cell size are read before the menu's first frame, which is when it adjusts
        // them. openMenu would run that frame too early, so the menu is opened by hand here.
        const auto gridAt = engine::RectTransform::of(*grid).anchoredPosition();
        const auto labelAt = engine::RectTransform::of(*label).anchoredPosition();
        const auto cell = grid->getComponent<engine::GridLayoutGroup>()->cellSize;
        f.t.frame();  // the menu starts
        // Makes sure the grid the menu works on is the same object that was measured.
        ASSERT_EQ(menu->m_Buttons.get(), grid);
        const float scale = row.small ? 0.8f : 1.0f;
        const auto nowCell = grid->getComponent<engine::GridLayoutGroup>()->cellSize;
        EXPECT_FLOAT_EQ(nowCell.x, cell.x * scale);
        EXPECT_FLOAT_EQ(nowCell.y, cell.y * scale);
        // On a 640 pixel screen the grid ends 25 lower and the label 20 higher, each in its own
        // anchored coordinates; on 700 and above both stay put.
        EXPECT_FLOAT_EQ(engine::RectTransform::of(*grid).anchoredPosition().y,
                        gridAt.y - (row.small ? 25 : 0));
        EXPECT_FLOAT_EQ(engine::RectTransform::of(*label).anchoredPosition().y,
                        labelAt.y + (row.small ? 20 : 0));
    }
}

// A cloud sync that runs until the test ends it.
struct FakeSync {
    // True from the start, so the first press of save already meets a running sync.
    bool syncing = true;
    bool stopped = false;
    // Both callbacks are empty until the menu registers for the sync, so a test must press save
    // before it calls either.
    std::function<void()> succeed;
    std::function<void(SlotAccount::SyncError)> fail;
    // Only recorded. No timer runs here, so a timeout happens only when a test calls fail with
    // TIMEOUT.
    float timeout = 0;

    // Replaces the three sync hooks of the current world's SlotAccount, so a world must exist
    // first. The hooks capture this object, which has to stay alive as long as they can be called.
    void install() {
        auto& source = SlotAccount::of(engine::World::current());
        source.isSaveSyncing = [this] { return syncing; };
        source.registerSaveSyncing = [this](std::function<void()> ok,
                                            std::function<void(SlotAccount::SyncError)> ko, float seconds) {
            succeed = std::move(ok);
            fail = std::move(ko);
            timeout = seconds;
        };
        source.stopSaveSyncing = [this] {
            stopped = true;
            // Stopping also ends the sync, so a later isSaveSyncing answers false.
            syncing = false;
        };
    }
};

TEST_F(PauseMenuTest, SaveDuringACloudSyncWaitsBehindTheSyncingNoticeThenOpensTheSaveDialog) {
    FakeSync sync;
    sync.install();
    auto* menu = openMenu();
    ASSERT_TRUE(menu);
    menu->OnSaveClicked();
    auto* notice = dynamic_cast<app::DialogLoading*>(scene->TopDialog());
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->txtTitle->text(), MyClasses::MyLocalizationManager::LoadKey("_DIALOG_SAVE_SYNCING"));
    EXPECT_FLOAT_EQ(sync.timeout, 15.0f);
    EXPECT_EQ(saveDialogs(), 0u);

    // succeed only invokes the menu's callback, so the flag is cleared first; otherwise code
    // asking again would still find a sync running.
    sync.syncing = false;
    sync.succeed();
    t.frames(2);
    EXPECT_TRUE(notice->IsClosing());
    EXPECT_EQ(saveDialogs(), 1u) << "the save dialog opens by itself";
}

TEST(PauseMenuSync, AFailedSyncAsksAndContinueSavesThroughThePlaySceneWhichShowsTheOutcome) {
    struct Row {
        SlotAccount::SyncError error;
        const char* titleKey;
    };
    // Both errors lead through the same question and differ only in its title.
    for (const Row& row :
         std::vector<Row>{{SlotAccount::SyncError::TIMEOUT, "_DIALOG_TITLE_SAVE_SYNCING_TIMEOUT"},
                          {SlotAccount::SyncError::FAILED, "_DIALOG_TITLE_SAVE_SYNCING_ERROR"}}) {
        SCOPED_TRACE(row.titleKey);
        PlayFixture f;
        f.enterGame();
        FakeSync sync;
        sync.install();
        f.scene->OnSettingButtonClicked();
        auto* menu = f.scene->dialogPause.get();
        ASSERT_TRUE(menu);
        menu->OnSaveClicked();
        // Unlike a success, syncing stays true here; it is the stop requested after Continue that
        // clears it.
        sync.fail(row.error);
        auto* question = dynamic_cast<app::Dialog2Buttons*>(f.scene->TopDialog());
        ASSERT_TRUE(question);
        EXPECT_EQ(question->txtTitle->text(), MyClasses::MyLocalizationManager::LoadKey(row.titleKey));
        EXPECT_EQ(question->txtButtonNameNegative->text(), "Continue");

        // Continue is the negative button, so No is the answer that goes on to save.
        question->OnButtonNoClicked();
        f.t.frames(2);
        EXPECT_TRUE(sync.stopped);
        auto* save = dynamic_cast<play::DialogSaveLoad*>(f.scene->TopDialog());
        ASSERT_TRUE(save);
        EXPECT_FALSE(save->CanBeClosedIndirectly());
        ASSERT_TRUE(save->onSaveCompleted) << "someone listens for the outcome";
        // The outcome is handed over directly as text, without choosing a slot, to test only what
        // the listener shows.
        save->onSaveCompleted("True");
        auto* shown = dynamic_cast<app::DialogConfirmation*>(f.scene->TopDialog());
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->txtTitle->text(), "Game saved");
    }
}

TEST_F(PauseMenuTest, OnlineTheWaitCountsDownOnTheMonotonicClockFromThirtyToOne) {
    // The mode and the wait are set before the menu opens, so its first frame already shows the
    // countdown.
    world().container().resolve<app::GameManager>().SetModePlay(app::PlayingMode::Multiplayer_Online);
    multiplayer::MultiplayerManager::Instance()->wattingSeconds = 30;
    auto* menu = openMenu();
    ASSERT_TRUE(menu && menu->txtTimeOut);
    auto countdown = [&] { return menu->txtTimeOut->text(); };
    EXPECT_TRUE(menu->txtTimeOut->object().activeSelf());
    EXPECT_NE(countdown().find("(-30s)"), std::string::npos) << countdown();
    // A countdown based on this clock would see time run backwards and show far more than 30
    // seconds left.
    t.clock().setUtcMs(t.clock().utcNowMs() - 3600 * 1000);  // the wall clock is set back an hour
    t.seconds(1.0);
    EXPECT_NE(countdown().find("(-29s)"), std::string::npos) << countdown();
    // 29 seconds have now passed, leaving 30 - 29 = 1.
    t.seconds(28.0);
    EXPECT_NE(countdown().find("(-1s)"), std::string::npos) << countdown();
    // 34 seconds in all, which would give -4 without the floor at 1.
    t.seconds(5.0);
    EXPECT_NE(countdown().find("(-1s)"), std::string::npos) << "it stays at 1: " << countdown();
    EXPECT_TRUE(scene->dialogPause) << "the menu takes no action of its own";
}

}  // namespace
}  // namespace play_test
