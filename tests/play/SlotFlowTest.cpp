// The slot flows behind the save/load dialog: what a slot press leads to for each state of the
// connection, the user's age, the sign-in and the slot.
#include <vector>

#include "engine/core/Prefs.h"
#include "menus/MainMenuScene.h"
#include "tests/play/SaveLoadFixture.h"

namespace play_test {
namespace {

using Start = SaveLoadWorld::Start;

// Presses slots in the save, load and upload modes and checks where the flow ends: in a question,
// a silent sign-in, a save, a load or an upload. The save and load tables run each row in a fresh
// SaveLoadWorld, while the other tests play one longer sequence with repeated presses or scene
// changes. Age, account hooks and slot files are mostly set before open() and press(), because the
// flow decides by them once a slot is pressed. Results are read from the last save target, the
// current file path, the dialogs made and the counters in the hooks. One test leaves the dialog
// out and looks at what the app's start does to the save folder.
struct SaveCase {
    const char* name;
    // tokenValid counts only together with signedIn, since SignIn() is not called otherwise.
    bool connected, underAge, signedIn, tokenValid;
    std::vector<int> existing;  // slot numbers that hold a save before the press
    int press;
    const char* question;  // title key of the question the press leads to, nullptr for none
    const char* data;      // that question's data string, nullptr when not checked
    // -1 is the offline slot and so a real target. That is why "no save" needs -2, which
    // lastSaveTarget() also gives while nothing has been saved.
    int target;            // the slot saved into once the question is accepted; -2 for no save
    bool silentSignIn;
};

// A press on a used slot saves into that slot after the question, but a press on an empty one
// saves into the first empty slot. With a save in slot 1 only, pressing place 2 gives target 0;
// with no saves at all, pressing place 1 gives 0 as well.
TEST(SaveFlow, EachStateOfConnectionAgeSignInAndSlotLeadsToItsDialogOrSave) {
    const SaveCase cases[] = {
        {"offline: save without internet, into the offline slot, no overwrite question",
         false,
         false,
         false,
         false,
         {0},
         0,
         "_DIALOG_TITLE_SAVE_WITHOUT_INTERNET",
         "",
         -1,
         false},
        {"under age, empty slot: straight to saving",
         true,
         true,
         false,
         false,
         {},
         0,
         nullptr,
         nullptr,
         0,
         false},
        {"under age, slot holds a save: overwrite question",
         true,
         true,
         false,
         false,
         {0},
         0,
         "_DIALOG_TITLE_SAVE_CONFIRMATION",
         R"({"slot":"0"})",
         0,
         false},
        {"signed out: sign-in prompt, no save",
         true,
         false,
         false,
         false,
         {},
         0,
         "_DIALOG_TITLE_SIGN_IN_REQUIRED",
         nullptr,
         -2,
         false},
        {"token not valid: silent sign-in, no save",
         true,
         false,
         true,
         false,
         {},
         0,
         nullptr,
         nullptr,
         -2,
         true},
        {"signed in, empty slot: straight to saving",
         true,
         false,
         true,
         true,
         {},
         1,
         nullptr,
         nullptr,
         0,
         false},
        {"signed in, slot holds a save: overwrite question for it",
         true,
         false,
         true,
         true,
         {0, 1},
         1,
         "_DIALOG_TITLE_SAVE_CONFIRMATION",
         R"({"slot":"1"})",
         1,
         false},
        {"third place with the first empty: the save lands in the first",
         true,
         false,
         true,
         true,
         {1},
         2,
         nullptr,
         nullptr,
         0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveLoadWorld w(Start::Game);
        if (c.underAge)
            w.SetUnderAge();
        if (c.signedIn)
            w.SignIn(c.tokenValid);
        // This hook answers each sign-in with false, so the row with the token that is not valid
        // counts one silent attempt and then stops without a save.
        w.CountSignIns();
        for (int slot : c.existing)
            w.putSave(slot);
        // The connection is cut only now: the world has entered the game online, and just the flow
        // meets the missing internet.
        w.SetOnline(c.connected);
        ASSERT_TRUE(w.open("save"));

        w.press(c.press);
        auto* question = w.topAs<app::Dialog2Buttons>();
        if (c.question) {
            ASSERT_TRUE(question);
            EXPECT_EQ(w.title(question), w.key(c.question));
            // A null data string skips the comparison, as for the sign-in prompt.
            if (c.data) {
                EXPECT_EQ(question->dataString, c.data);
            }
            // In the signed-out row this accepts the sign-in prompt. No save may follow, and a
            // sign-in made there must not be a silent one, because the count below stays 0.
            question->OnButtonYesClicked();
            w.t.frames(6);
            // The offline row starts with slot 0 filled, so this also shows that no overwrite
            // question follows the one about saving without internet.
            EXPECT_FALSE(w.topAs<app::Dialog2Buttons>()) << "one question only";
        } else {
            EXPECT_FALSE(question) << w.title(question);
        }
        EXPECT_EQ(w.accounts().lastSaveTarget(), c.target);
        // The search also finds a loading dialog that has closed already, but only for half a
        // second, so this check must stay close to the save.
        EXPECT_EQ(w.madeLoadingDialog("_DIALOG_SAVING"), c.target != -2);
        // Where the target was filled beforehand the file exists anyway, and lastSaveTarget()
        // above is what shows the save. The file check adds proof for the empty and offline slots.
        if (c.target != -2) {
            EXPECT_TRUE(w.saves().IsExist(c.target));
        }
        EXPECT_EQ(w.silentSignIns, c.silentSignIn ? 1 : 0);
    }
}

TEST(SaveFlow, TheOverwriteQuestionNamesTheSlotAndItsCancelKeepsTheDialogOpen) {
    // Both ways out of the question must end alike: back on the same open dialog with nothing
    // saved.
    for (bool byCloseButton : {false, true}) {
        SCOPED_TRACE(byCloseButton ? "close button" : "cancel");
        SaveLoadWorld w(Start::Game);
        w.SetUnderAge();
        w.putSave(1);
        auto* dialog = w.open("save");
        ASSERT_TRUE(dialog);
        w.press(1);
        auto* question = w.topAs<app::Dialog2Buttons>();
        ASSERT_TRUE(question);
        EXPECT_NE(question->txtContent->text().find('2'), std::string::npos) << "shown as place k + 1";
        if (byCloseButton)
            question->OnCloseAllDialog();
        else
            question->OnButtonNoClicked();
        w.t.frames(6);
        EXPECT_EQ(w.top(), dialog);
        EXPECT_FALSE(dialog->IsClosing());
        EXPECT_EQ(w.accounts().lastSaveTarget(), -2);

        w.press(1);  // pressed again: the flow starts over
        EXPECT_TRUE(w.topAs<app::Dialog2Buttons>());
    }
}

// What a press in load mode leads to. The first two end in a question, SilentSignIn shows none and
// is told by the counter, and Loads sets the current file and leaves for the next scene.
enum class LoadOutcome { NoInternet, SignInPrompt, SilentSignIn, Loads };

// The rows also fix the order of the checks. Offline wins although age, sign-in and token would
// all allow the load, and under age loads although nobody is signed in.
TEST(LoadFlow, EachStateOfConnectionAgeAndSignInLeadsToItsDialogOrTheGame) {
    const struct {
        const char* name;
        bool connected, underAge, signedIn, tokenValid;
        LoadOutcome outcome;
    } cases[] = {
        {"offline", false, true, true, true, LoadOutcome::NoInternet},
        {"under age", true, true, false, false, LoadOutcome::Loads},
        {"signed out", true, false, false, false, LoadOutcome::SignInPrompt},
        {"token not valid", true, false, true, false, LoadOutcome::SilentSignIn},
        {"signed in", true, false, true, true, LoadOutcome::Loads},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveLoadWorld w(Start::Menu);
        if (c.underAge)
            w.SetUnderAge();
        if (c.signedIn)
            w.SignIn(c.tokenValid);
        w.CountSignIns();
        // The slot must be filled, since load mode leaves empty ones unclickable.
        w.putSave(1);
        // Stored as true so that the session flag tells the outcomes apart: it must come over with
        // a real load and stay off when the press ends in a prompt or a sign-in.
        w.saves().SetSlotCheatStatus(1, "true");
        w.SetOnline(c.connected);
        ASSERT_TRUE(w.open("load"));

        w.press(1);
        const bool loads = c.outcome == LoadOutcome::Loads;
        EXPECT_EQ(w.saves().CurFilePath(), loads ? w.saves().GetSlotPath(1) : "");
        EXPECT_EQ(w.saves().CheatEnabled, loads) << "the session keeps the slot's cheat flag";
        EXPECT_EQ(w.silentSignIns, c.outcome == LoadOutcome::SilentSignIn ? 1 : 0);
        // title() takes null, so the outcomes without a question need no branch of their own here.
        const std::string question = w.title(w.topAs<app::Dialog2Buttons>());
        if (c.outcome == LoadOutcome::NoInternet)
            EXPECT_EQ(question, w.key("_DIALOG_CONTENT_NO_INTERNET_SIGN_IN_REQUIRED"));
        else if (c.outcome == LoadOutcome::SignInPrompt)
            EXPECT_EQ(question, w.key("_DIALOG_TITLE_SIGN_IN_REQUIRED"));
        else
            EXPECT_EQ(question, "");
        if (loads) {
            EXPECT_EQ(w.games().ModePlay(), app::PlayingMode::Single);
            // The load does not enter the game directly but passes through this scene.
            EXPECT_TRUE(w.runUntilScene("Loading", 3));
        }
    }
}

TEST(LoadFlow, ALoadedSlotsCheatFlagEndsWithItsGameAndANewGameSavesWithoutIt) {
    SaveLoadWorld w(Start::Menu);
    // Under age, so neither the load nor the later save is held up by a sign-in.
    w.SetUnderAge();
    w.putSave(1);
    w.saves().SetSlotCheatStatus(1, "true");
    ASSERT_TRUE(w.open("load"));
    w.press(1);
    // arriveAt() also points the world's scene and host at the new scene. Without it the steps
    // below would work on the scene that was left.
    ASSERT_TRUE(w.arriveAt("Game"));
    EXPECT_TRUE(w.saves().CheatEnabled);

    w.scene->_OnClickCancel("");  // the exit prompt's quit
    ASSERT_TRUE(w.arriveAt("MainMenu"));
    // The flag has to be gone at the menu already, before a new game starts.
    EXPECT_FALSE(w.saves().CheatEnabled);
    auto* menu = dynamic_cast<menus::MainMenuScene*>(w.games().MainMenuScene());
    ASSERT_TRUE(menu);
    menu->StartNewGame("");
    ASSERT_TRUE(w.arriveAt("Game"));

    ASSERT_TRUE(w.open("save"));
    w.press(0);  // an empty slot of an under-age player: saved without a question
    EXPECT_EQ(w.accounts().lastSaveTarget(), 0);
    ASSERT_TRUE(w.saves().IsExist(0));
    // The cheat flag is kept per slot, under the key with the slot number appended. A missing
    // entry would give the default, so "false" proves that the save wrote it.
    EXPECT_EQ(w.world().prefs().getString(saves::GameSave::kCheatKey + std::string("0"), ""), "false");
}

TEST(SaveStart, TheStartRemovesWhatASaveKilledBeforeItsRenameLeftBesideTheSlot) {
    // The plain PlayFixture is used because SaveLoadWorld runs the app's start in its constructor,
    // and the leftover file has to lie there before that start.
    PlayFixture f;
    const auto folder = f.world().application().persistentDataPath() / "Save";
    ASSERT_TRUE(engine::files::writeAtomic(folder / "0.sav", "state"));
    ASSERT_TRUE(engine::files::writeAtomic(folder / "0.sav.tmp-Ab12Cd", "half a state"));
    f.world().loadScene(composition::SceneNames().front());
    ASSERT_TRUE(f.runUntilScene("MainMenu"));
    // With an error code a file system error ends in a failed check and not in an exception.
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::exists(folder / "0.sav.tmp-Ab12Cd", ec));
    // The finished save shares the leftover's prefix, so the clean-up must not go by that prefix
    // alone.
    EXPECT_TRUE(std::filesystem::exists(folder / "0.sav", ec));
}

TEST(LoadFlow, TwoTryAgainsInARowActOnceAndAPressStartsOver) {
    SaveLoadWorld w(Start::Menu);
    w.putSave(0);
    w.SetOnline(false);
    auto* dialog = w.open("load");
    ASSERT_TRUE(dialog);
    w.press(0);
    auto* noInternet = w.topAs<app::Dialog2Buttons>();
    ASSERT_TRUE(noInternet);

    // The press made the first check and this makes the second. Both find the player offline, yet
    // the question returns once; only the next try again in the same state is dropped.
    noInternet->OnButtonYesClicked();  // try again: checked once more, still offline
    w.t.frames(6);
    noInternet = w.topAs<app::Dialog2Buttons>();
    ASSERT_TRUE(noInternet);
    noInternet->OnButtonYesClicked();  // the same state again: nothing
    w.t.frames(6);
    EXPECT_EQ(w.top(), dialog);

    // A new press forgets the earlier tries, so the question comes up although the state has not
    // changed.
    w.press(0);
    EXPECT_TRUE(w.topAs<app::Dialog2Buttons>());
    // The state changes while the question is open, so the try again has to read it anew. Under
    // age keeps a sign-in prompt from getting in between.
    w.SetOnline(true);
    w.SetUnderAge();
    w.topAs<app::Dialog2Buttons>()->OnButtonYesClicked();
    w.t.frames(6);
    EXPECT_EQ(w.saves().CurFilePath(), w.saves().GetSlotPath(0)) << "back online, the try again loads";
}

TEST(UploadFlow, TheQuestionFollowsTheFileOfThePlaceItselfWithoutTheGameOffset) {
    SaveLoadWorld w(Start::Menu);
    app::GameConfigs::SetIndexGame(1);  // its slots are 3..5 (the files of the last slot)
    // With the game offset, place 0 would mean file 3, which is empty, and no question would come.
    // Only file 0 itself explains the question below.
    w.putSave(0);
    int uploads = 0;
    // Counts the upload and reports failure at once, so no slot is filled by it.
    w.account().uploadLocalSave = [&](int, std::function<void(bool)> done) {
        ++uploads;
        done(false);
    };
    ASSERT_TRUE(w.open("uploadLocalSave"));
    w.press(0);
    auto* question = w.topAs<app::Dialog2Buttons>();
    ASSERT_TRUE(question) << "file 0 holds a save";
    EXPECT_EQ(question->dataString, R"({"slot":"0"})");
    EXPECT_FALSE(question->CanBeClosedByPhysicalBackBtn());
    question->OnButtonNoClicked();
    w.t.frames(6);
    EXPECT_EQ(uploads, 0);

    w.press(1);  // file 1 is empty: no question
    EXPECT_FALSE(w.topAs<app::Dialog2Buttons>());
    // Still 1 in total: the cancelled question started no upload, and this press started one.
    EXPECT_EQ(uploads, 1);
}

TEST(UploadFlow, OnlyASuccessfulUploadEndsTheOfflineSaveOfferAndTheSlotShowsIt) {
    for (bool uploaded : {true, false}) {
        SCOPED_TRACE(uploaded ? "uploaded" : "failed");
        SaveLoadWorld w(Start::Menu);
        // The save made offline lies in slot -1 and is what the upload takes.
        w.putSave(-1);
        w.accounts().SetHasLocalSaveForReconnect(true);
        std::vector<int> slots;
        // Stands in for the upload: on success the copy is made before done(), so that the slots
        // redrawn after the answer already find the new file.
        w.account().uploadLocalSave = [&](int slot, std::function<void(bool)> done) {
            slots.push_back(slot);
            if (uploaded)
                w.saves().Copy(-1, slot);
            done(uploaded);
        };
        auto* dialog = w.open("uploadLocalSave");
        ASSERT_TRUE(dialog);
        w.press(2);
        EXPECT_EQ(slots, std::vector<int>{2});
        EXPECT_TRUE(w.madeLoadingDialog("_DIALOG_SAVING"));
        // madeLoadingDialog() also finds closed dialogs, so a second check is needed to show that
        // none is still in use.
        EXPECT_FALSE(app::GameManager::mLoadingDialog()) << "the upload's loading dialog is closed";
        EXPECT_EQ(w.accounts().HasLocalSaveForReconnect(), !uploaded);
        EXPECT_EQ(w.top(), dialog);
        // A failed upload leaves slot 2 empty, so it keeps the "New" face.
        EXPECT_EQ(dialog->mListButton[2]->mObjEnable->activeSelf(), uploaded) << "the filled slot is usable";
        EXPECT_EQ(dialog->mListButton[2]->mObjNew->activeSelf(), !uploaded);
    }
}

}  // namespace
}  // namespace play_test
