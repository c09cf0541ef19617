// The start-game dialog: a new game from it, and the load button's checks in their order (offline, under
// age, not signed in) before the save slots open to load.
#include <functional>

#include "account/SlotAccount.h"
#include "app/Dialog2Buttons.h"
#include "app/DialogOpener.h"
#include "app/EventSystemV2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/DialogStartGame.h"
#include "tests/menus/MenuFixture.h"

namespace menus_test {
namespace {

// Opens the start-game dialog the way a player does, through the menu's start button.
class DialogStartGameTest : public MenuFixture {
  public:
    // The menu of a game with a save in its first slot, the dialog opened by the start button.
    menus::DialogStartGame* open() {
        enterMenu();
        // The save is written before the button is pressed, because the dialog shows its load
        // button only for a game that has one.
        writeSlot(0);
        menu->OnBtnStartClicked();
        t.seconds(0.5);
        // Null when the dialog on top is of another kind, so each test checks the result first.
        return dynamic_cast<menus::DialogStartGame*>(topDialog());
    }
};

TEST_F(DialogStartGameTest, NewGameStartsASinglePlayGameAndIgnoresALockedMenu) {
    auto* dialog = open();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->loadButton);
    EXPECT_TRUE(dialog->loadButton->activeSelf());
    // Locked by hand to stand for a menu that is already busy; the press must then change nothing,
    // even after a second.
    menu->lockAllButtons = true;
    dialog->OnSinglePlayClicked();
    t.seconds(1);
    EXPECT_EQ(activeScene(), "MainMenu") << "the lock holds";

    menu->lockAllButtons = false;
    dialog->OnSinglePlayClicked();
    // A successful press takes the lock itself, so a further press is ignored while the game
    // starts.
    EXPECT_TRUE(menu->lockAllButtons);
    EXPECT_EQ(games().ModePlay(), app::PlayingMode::Single);
    EXPECT_TRUE(saves().CurFilePath().empty()) << "a new game";
    EXPECT_TRUE(gameStarting());
}

TEST_F(DialogStartGameTest, TheLoadButtonIsHiddenWhenTheGameHasNoSave) {
    enterMenu();
    auto* opener = games().DIALOG_OPENER();
    ASSERT_TRUE(opener);
    // Opened straight from the template and with no slot written, so the hidden load button comes
    // from the missing save.
    auto* dialog =
        dynamic_cast<menus::DialogStartGame*>(opener->OpenDialog(menu->startGameDialogTemplate, ""));
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->loadButton);
    EXPECT_FALSE(dialog->loadButton->activeSelf());
}

TEST_F(DialogStartGameTest, AControllerGoesRoundTheButtonsWithLeftAndRightFromTheFirst) {
    auto* dialog = open();
    ASSERT_TRUE(dialog && dialog->loadButton);
    auto* load = dialog->loadButton->getComponent<engine::Button>();
    // The new-game button is found by name beside the load button, so both must keep the same
    // parent in the template.
    auto* newGame = dialog->loadButton->parent()->findChild("BtnNewGame")->getComponent<engine::Button>();
    ASSERT_TRUE(load && newGame);
    // With two buttons in the ring, left and right both lead to the other one.
    EXPECT_EQ(newGame->findSelectableOnRight(), load);
    EXPECT_EQ(newGame->findSelectableOnLeft(), load) << "round the row";
    EXPECT_EQ(load->findSelectableOnRight(), newGame);
    EXPECT_EQ(load->findSelectableOnLeft(), newGame);
    auto* events = app::EventSystemV2::ESV2();
    ASSERT_TRUE(events);
    EXPECT_EQ(events->currentSelectedGameObject(), &newGame->object());
}

TEST(DialogStartGameLoad, TheChecksComeInOrderBeforeTheSlotsOpenToLoad) {
    struct Row {
        const char* name;
        bool online;
        int age;               // -1: none entered
        const char* opens;     // the object name of the dialog on top afterwards
        const char* titleKey;  // its title, for a yes/no prompt
    };
    // The connection is checked first, so an under-age player who is offline gets the same prompt
    // as anyone else. Online, that player goes straight to the slots with no sign-in, while an
    // adult is asked to sign in.
    const Row rows[] = {
        {"offline", false, -1, "Dialog2Buttons(Clone)", "_DIALOG_CONTENT_NO_INTERNET_SIGN_IN_REQUIRED"},
        {"offline and under age", false, 10, "Dialog2Buttons(Clone)",
         "_DIALOG_CONTENT_NO_INTERNET_SIGN_IN_REQUIRED"},
        {"online and under age", true, 10, "DialogSaveLoad(Clone)", nullptr},
        {"online, adult, not signed in", true, 30, "Dialog2Buttons(Clone)", "_DIALOG_TITLE_SIGN_IN_REQUIRED"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built by hand in a plain TEST, so every row gets a fresh app. googletest does not call
        // SetUp on it; open does the setting up, after age and connection are in place.
        DialogStartGameTest f;
        f.world().prefs().setInt(app::GameConfigs::KEY_USER_AGE, row.age);
        f.setOnline(row.online);
        auto* dialog = f.open();
        ASSERT_TRUE(dialog);
        // Cleared first, so finding Single afterwards proves that the load button set it, even
        // where a prompt stopped the load.
        f.games().SetModePlay(app::PlayingMode::None);
        dialog->OnLoadButtonClicked("");
        f.t.seconds(0.5);
        EXPECT_EQ(f.games().ModePlay(), app::PlayingMode::Single);
        EXPECT_EQ(f.topDialogName(), row.opens);
        if (row.titleKey) {
            auto* prompt = dynamic_cast<app::Dialog2Buttons*>(f.topDialog());
            ASSERT_TRUE(prompt);
            EXPECT_EQ(prompt->txtTitle->text(), text(row.titleKey));
        }
        EXPECT_EQ(f.activeScene(), "MainMenu");
    }
}

TEST_F(DialogStartGameTest, TheOfflinePromptsRetryRunsTheLoadButtonAgain) {
    // At 10 no sign-in is asked for, so once the connection is back the retry can reach the slots
    // without an account.
    world().prefs().setInt(app::GameConfigs::KEY_USER_AGE, 10);
    setOnline(false);
    auto* dialog = open();
    ASSERT_TRUE(dialog);
    dialog->OnLoadButtonClicked("");
    t.seconds(0.5);
    auto* prompt = dynamic_cast<app::Dialog2Buttons*>(topDialog());
    ASSERT_TRUE(prompt);

    prompt->OnButtonYesClicked();  // still offline: the same prompt again
    t.seconds(0.6);
    // The prompt is looked up again, since the retry may have put a new dialog on top and the old
    // pointer should not be relied on.
    prompt = dynamic_cast<app::Dialog2Buttons*>(topDialog());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->txtTitle->text(), text("_DIALOG_CONTENT_NO_INTERNET_SIGN_IN_REQUIRED"));

    setOnline(true);
    prompt->OnButtonYesClicked();
    t.seconds(0.6);
    EXPECT_EQ(topDialogName(), "DialogSaveLoad(Clone)");
}

// A signed-in adult whose slots are syncing waits under the syncing dialog: a success opens the slots to
// load, a failure asks whether to try again, and trying again waits once more.
TEST_F(DialogStartGameTest, ASignedInPlayerWaitsForTheSyncBeforeTheSlotsOpen) {
    world().prefs().setInt(app::GameConfigs::KEY_USER_AGE, 30);
    setOnline(true);
    auto& slots = account::SlotAccount::of(world());
    bool syncing = true;
    int syncs = 0;
    std::function<void()> succeed;
    std::function<void(account::SlotAccount::SyncError)> fail;
    // The account's hooks are replaced with lambdas over the locals above, so the test decides
    // when a sync is running and how it ends.
    slots.isSignedIn = [] { return true; };
    slots.isSaveSyncing = [&] { return syncing; };
    slots.syncSave = [&] { ++syncs; };
    // The callbacks are kept instead of called, which leaves the dialog waiting until the test
    // fires one. The last argument is ignored.
    slots.registerSaveSyncing = [&](std::function<void()> s,
                                    std::function<void(account::SlotAccount::SyncError)> f, float) {
        succeed = std::move(s);
        fail = std::move(f);
    };
    auto* dialog = open();
    ASSERT_TRUE(dialog);

    dialog->OnLoadButtonClicked("");
    t.seconds(0.5);
    EXPECT_EQ(topDialogName(), "DialogLoading(Clone)");
    // Being set shows that the load button registered for the result of the sync already running.
    ASSERT_TRUE(fail);
    fail(account::SlotAccount::SyncError::FAILED);
    t.seconds(0.5);
    auto* prompt = dynamic_cast<app::Dialog2Buttons*>(topDialog());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->txtTitle->text(), text("_DIALOG_TITLE_SAVE_SYNCING_ERROR"));

    prompt->OnButtonYesClicked();  // try again: a new sync, waited for under the dialog again
    t.seconds(0.5);
    // The first wait joined the sync in progress and started none, so the single call comes from
    // trying again.
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(topDialogName(), "DialogLoading(Clone)");
    // The flag drops before the success is reported, so code that asks again from the callback
    // finds the sync finished.
    syncing = false;
    succeed();
    t.seconds(0.6);
    EXPECT_EQ(topDialogName(), "DialogSaveLoad(Clone)");
}

}  // namespace
}  // namespace menus_test
