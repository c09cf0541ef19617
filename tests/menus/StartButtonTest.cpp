// The main menu's start button: a game without saves starts at once, one with saves opens the start-game
// dialog, an offline save waiting for the network is offered first (resume or start over), the rate-us
// question comes before the game, and the button lock keeps a second press from doing it twice.
#include "app/Dialog2Buttons.h"
#include "engagement/analytics/AnalyticsManager.h"
#include "engine/ui/Text.h"
#include "menus/DialogStartGame.h"
#include "tests/menus/MenuFixture.h"

namespace menus_test {
namespace {

using StartButtonTest = MenuFixture;

TEST_F(StartButtonTest, WithoutSavesTheGameStartsAtOnceInSinglePlay) {
    enterMenu();
    menu->OnBtnStartClicked();
    // The lock is read straight after the press, before any frame runs. The checks on the menu
    // come ahead of gameStarting, which steps up to 5 s of frames until the loading or game scene
    // has taken the menu's place.
    EXPECT_TRUE(menu->lockAllButtons);
    EXPECT_EQ(topDialog(), nullptr) << "no start-game dialog";
    EXPECT_EQ(games().ModePlay(), app::PlayingMode::Single);
    EXPECT_TRUE(saves().CurFilePath().empty());
    EXPECT_TRUE(gameStarting());
}

TEST_F(StartButtonTest, WithASaveTheStartGameDialogOpensOnceForTwoQuickPresses) {
    enterMenu();
    // The slot is written after the menu has started, so the press itself has to look for saves; a
    // result remembered from the start-up would miss this one.
    writeSlot(2);
    menu->OnBtnStartClicked();
    t.frames(3);
    // Three frames at 60 a second are 0.05 s, well inside the lock. Were this press accepted, a
    // second dialog would lie on the stack and its size would be 2. By the last check 0.3 s have
    // passed since the first press.
    menu->OnBtnStartClicked();  // within 0.2 s: ignored
    t.frames(3);
    ASSERT_EQ(menu->DialogStack().size(), 1u);
    EXPECT_TRUE(dynamic_cast<menus::DialogStartGame*>(topDialog()));
    t.seconds(0.2);
    EXPECT_FALSE(menu->lockAllButtons) << "released 0.2 s after the press";
    EXPECT_EQ(activeScene(), "MainMenu");
}

TEST(StartButtonAnswers, AnOfflineSaveIsOfferedFirstAndEachAnswerClearsTheOffer) {
    enum class Answer { Resume, StartOver, Close };
    struct Row {
        const char* name;
        Answer answer;
    };
    for (Row row :
         {Row{"resume", Answer::Resume}, Row{"start over", Answer::StartOver}, Row{"close", Answer::Close}}) {
        SCOPED_TRACE(row.name);
        MenuFixture f;
        f.enterMenu();
        // Slot -1 is the offline slot. The offer is set up with both the file and the account's
        // reconnect flag, and the answers below treat the two separately: resuming clears the flag
        // but keeps the file, starting over removes both.
        f.writeSlot(-1);
        f.writeSlot(0);  // a slot save too: the offer still comes first
        f.accounts().SetHasLocalSaveForReconnect(true);
        // The rate-us rule would ask now (second opening of the app); the offer wins.
        f.world().prefs().setInt(engagement::AnalyticsManager::kAppOpenKey, 2);
        f.menu->OnBtnStartClicked();
        auto* prompt = dynamic_cast<app::Dialog2Buttons*>(f.topDialog());
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->txtTitle->text(), text("_DIALOG_TITLE_HAVE_LOCAL_SAVE_NO_INTERNET"));
        EXPECT_EQ(prompt->txtButtonNamePositive->text(), text("_DIALOG_BUTTON_RESUME"));
        EXPECT_EQ(prompt->txtButtonNameNegative->text(), text("_DIALOG_BUTTON_START_OVER"));
        // The rate-us question must not count as shown, or giving way to the offer would use it
        // up.
        EXPECT_FALSE(f.games().HasShowedRateUsDialog);
        const std::string offline = f.saves().GetSlotPath(-1);
        switch (row.answer) {
            case Answer::Resume:
                prompt->OnButtonYesClicked();
                EXPECT_FALSE(f.accounts().HasLocalSaveForReconnect());
                // Resuming makes the offline slot's file the current save, so the game that starts
                // continues from it. An empty current path, as after starting over, means a game
                // without a save to load.
                EXPECT_EQ(f.saves().CurFilePath(), offline);
                EXPECT_TRUE(f.saves().IsExist(-1));
                EXPECT_TRUE(f.gameStarting());
                break;
            case Answer::StartOver:
                prompt->OnButtonNoClicked();
                EXPECT_FALSE(f.accounts().HasLocalSaveForReconnect());
                EXPECT_FALSE(f.saves().IsExist(-1)) << "the offline save is deleted";
                EXPECT_TRUE(f.saves().CurFilePath().empty());
                EXPECT_EQ(f.games().ModePlay(), app::PlayingMode::Single);
                EXPECT_TRUE(f.gameStarting()) << "a new game, not the start-game dialog";
                break;
            case Answer::Close:
                // Closing is the exception among the answers: the flag stays set, so the offline
                // save is still on offer. The second of waiting gives a delayed start the time to
                // show itself.
                f.menu->CloseCurrentDialog(app::BaseGameDialog::BUTTON_ACTION_CLOSE);
                f.t.seconds(1);
                EXPECT_EQ(f.topDialog(), nullptr);
                EXPECT_EQ(f.activeScene(), "MainMenu") << "closing starts nothing";
                EXPECT_TRUE(f.accounts().HasLocalSaveForReconnect());
                EXPECT_TRUE(f.saves().CurFilePath().empty());
                break;
        }
    }
}

TEST(StartButtonAnswers, TheRateUsQuestionComesFirstAndEveryAnswerGoesOnToTheGame) {
    enum class Answer { Rate, Close, BackKey };
    struct Row {
        const char* name;
        Answer answer;
    };
    for (Row row :
         {Row{"rate", Answer::Rate}, Row{"close", Answer::Close}, Row{"back key", Answer::BackKey}}) {
        SCOPED_TRACE(row.name);
        MenuFixture f;
        f.enterMenu();
        // The count of 2 makes the rate-us rule ask at this press. With neither slot saves nor an
        // offline save present, the game itself is what has to follow each answer.
        f.world().prefs().setInt(engagement::AnalyticsManager::kAppOpenKey, 2);
        f.menu->OnBtnStartClicked();
        auto* prompt = dynamic_cast<app::Dialog2Buttons*>(f.topDialog());
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->txtTitle->text(), text("_RATE_APP_TITLE"));
        EXPECT_EQ(f.activeScene(), "MainMenu");
        switch (row.answer) {
            case Answer::Rate:
                prompt->OnButtonYesClicked();
                EXPECT_TRUE(f.games().HasRated());
                ASSERT_FALSE(f.world().application().openedUrls().empty());
                // Searching backwards from position 0 can match just at the start, so this is a
                // prefix check; the id after it is left open.
                EXPECT_EQ(f.world().application().openedUrls().back().rfind("market://details?id=", 0), 0u);
                break;
            case Answer::Close:
                // This goes through the dialog's own close, while the back key's row goes through
                // the menu's CloseCurrentDialog. Both ways must carry on to the game, which is
                // checked once for all rows after the switch.
                prompt->OnCloseAllDialog();
                break;
            case Answer::BackKey:
                f.menu->CloseCurrentDialog(app::BaseGameDialog::BUTTON_ACTION_CLOSE);
                break;
        }
        EXPECT_TRUE(f.gameStarting());
    }
}

TEST_F(StartButtonTest, AfterTheRateUsQuestionAGameWithSavesOpensTheStartGameDialog) {
    enterMenu();
    writeSlot(1);
    world().prefs().setInt(engagement::AnalyticsManager::kAppOpenKey, 2);
    menu->OnBtnStartClicked();
    ASSERT_TRUE(dynamic_cast<app::Dialog2Buttons*>(topDialog()));
    // Unlike the offline offer, where closing starts nothing, closing this question carries on
    // with the interrupted press. As slot 1 holds a save, that leads to the start-game dialog and
    // the scene stays the menu; going on twice would leave two dialogs on the stack.
    menu->CloseCurrentDialog(app::BaseGameDialog::BUTTON_ACTION_CLOSE);  // the back key
    t.seconds(1);
    EXPECT_TRUE(dynamic_cast<menus::DialogStartGame*>(topDialog()));
    EXPECT_EQ(menu->DialogStack().size(), 1u) << "the back key's close goes on once";
    EXPECT_EQ(activeScene(), "MainMenu");
}

}  // namespace
}  // namespace menus_test
