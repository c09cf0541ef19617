// The save/load dialog: its slot faces per mode, the dates, the outcome it reports, the cloud toggle
// and the cloud sync it covers.
#include <vector>

#include "app/DialogConfirmation.h"
#include "play/DataGameFlow.h"
#include "tests/play/SaveLoadFixture.h"

namespace play_test {
namespace {

using Start = SaveLoadWorld::Start;

// Opens the save/load dialog in its modes and checks the slot faces, the texts, the reported
// outcome, the flow behind it and which dialog lies on top. open() keeps the dialog in the world
// and runs one frame, so it has to come before press(), which taps a slot of that kept dialog and
// runs six more frames. The sync tests put FakeSync in place of the account's hooks before open(),
// so that the dialog finds a sync running from its first frame. From then on the test itself
// decides when that sync fails or succeeds.
TEST(SaveLoadDialog, EachModeShowsItsTitleAndFacesForEmptyAndUsedSlots) {
    const struct {
        const char* mode;
        const char* title;
        const char* emptyFace;  // the face object an empty slot shows
        bool emptyClickable;
    } cases[] = {
        {"save", "_SAVE_LOAD_SAVE_TITLE", "New", true},
        {"load", "_SAVE_LOAD_LOAD_TITLE", "Disable", false},
        {"uploadLocalSave", "_SAVE_LOAD_SAVE_TITLE", "New", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A world per mode with one save, in slot 1: button 0 then stands for the empty slot and
        // button 1 for the used one.
        SaveLoadWorld w(Start::Menu);
        w.putSave(1);
        auto* dialog = w.open(c.mode);
        ASSERT_TRUE(dialog);
        // Asserted, not expected, because the buttons are indexed below.
        ASSERT_EQ(dialog->mListButton.size(), 3u);
        EXPECT_EQ(dialog->mTitle->text(), w.key(c.title));

        auto* empty = dialog->mListButton[0].get();
        // Exactly one face may be on, picked by object name: in load mode "Disable" is on while
        // "New" and "Enable" are off. Renaming the expected face's object breaks this check.
        for (auto* face : {empty->mObjNew.get(), empty->mObjEnable.get(), empty->mObjDisable.get()})
            EXPECT_EQ(face->activeSelf(), face->name() == c.emptyFace) << face->name();
        EXPECT_FALSE(empty->mObjContent->activeSelf());
        EXPECT_EQ(empty->Button()->interactable(), c.emptyClickable);

        auto* used = dialog->mListButton[1].get();
        EXPECT_TRUE(used->mObjEnable->activeSelf());
        EXPECT_TRUE(used->mObjContent->activeSelf());
        EXPECT_FALSE(used->mObjNew->activeSelf() || used->mObjDisable->activeSelf());
        EXPECT_TRUE(used->Button()->interactable());
        // Slots count from 0 and places from 1, so slot 1 reads as 2.
        EXPECT_EQ(used->mTxtGame->text(), "GAME 2");
        // putSave() writes just the state file, with no language and no cheat flag, so both labels
        // stay hidden.
        EXPECT_FALSE(used->mTxtLanguage->object().activeSelf() || used->mTxtCheat->object().activeSelf());
    }
}

TEST(SaveLoadDialog, AStoredSaveTimeShowsAtOnceInLocalTime) {
    SaveLoadWorld w(Start::Menu);
    w.putSave(2);
    // Two hours are 7200 s, which turns 03:04:05 UTC into 05:04:05 on the button.
    w.t.clock().setLocalOffsetSeconds(2 * 3600);
    auto* dialog = w.open("save");
    ASSERT_TRUE(dialog);
    // The time is set with the dialog already open and no frame runs before the check, so the call
    // itself has to update the text.
    w.saves().SetSlotModifyTime(2, 1'577'934'245'000);  // 02/01/2020 03:04:05 UTC
    EXPECT_EQ(dialog->mListButton[2]->mTxtDate->text(), "02/01/2020 05:04:05");
}

TEST(SaveLoadDialog, ASaveReportsTrueAndAFailedOneFalse) {
    for (Start start : {Start::Game, Start::Menu}) {  // no game runs at the menu: the core writes nothing
        const bool inGame = start == Start::Game;
        SCOPED_TRACE(inGame ? "in the game" : "at the menu");
        SaveLoadWorld w(start);
        // An under-age player saves into an empty slot without a question, so one press goes
        // straight to the outcome.
        w.SetUnderAge();
        auto* dialog = w.open("save");
        ASSERT_TRUE(dialog);
        std::vector<std::string> outcomes;
        dialog->onSaveCompleted = [&](const std::string& outcome) { outcomes.push_back(outcome); };
        w.press(0);
        // Comparing the whole list also proves that the outcome is reported exactly once.
        EXPECT_EQ(outcomes, std::vector<std::string>{inGame ? "True" : "False"});
    }
}

TEST(SaveLoadDialog, ThePlaySceneClosesItAfterASaveAndShowsTheResult) {
    SaveLoadWorld w(Start::Game);
    w.SetUnderAge();
    // In the game open("save") goes through the scene's SaveAndCloseWhenCompleted(), and the
    // closing checked here belongs to that path.
    auto* dialog = w.open("save");
    ASSERT_TRUE(dialog);
    w.press(0);
    w.t.frames(2);
    EXPECT_TRUE(dialog->IsClosing());
    auto* result = w.topAs<app::DialogConfirmation>();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->txtTitle->text(), w.key("_SAVE_COMPLETE"));
}

TEST(SaveLoadDialog, AnotherWordKeepsTheModeAndTheFlow) {
    SaveLoadWorld w(Start::Menu);
    auto* dialog = w.open("load");
    ASSERT_TRUE(dialog);
    auto* flow = dialog->Flow();
    ASSERT_TRUE(dynamic_cast<play::LoadDataGameFlow*>(flow));
    // A word that names no mode must leave the very same flow object in place, hence the pointer
    // comparison.
    dialog->OnLoaded("NO_SFX");
    EXPECT_EQ(dialog->Flow(), flow);
    EXPECT_FALSE(dialog->IsSaveMode());
    // A mode word does replace the flow, so the old pointer is not used from here on. Uploading
    // counts as a save mode too.
    dialog->OnLoaded("uploadLocalSave");
    EXPECT_TRUE(dynamic_cast<play::UploadDataGameFlow*>(dialog->Flow()));
    EXPECT_TRUE(dialog->IsSaveMode() && dialog->IsUploadLocalSave());
}

TEST(SaveLoadDialog, TheCloudToggleSignedOutClosesTheDialogBeforeTheSignInPrompt) {
    SaveLoadWorld w(Start::Menu);
    auto* dialog = w.open("load");
    ASSERT_TRUE(dialog);
    // No SignIn() was called, so the toggle meets a signed-out player. The prompt must be on top
    // while the dialog below is already closing.
    dialog->OnClickCloudMode();
    EXPECT_TRUE(dialog->IsClosing());
    EXPECT_EQ(w.title(w.topAs<app::Dialog2Buttons>()), w.key("_DIALOG_TITLE_SIGN_IN_REQUIRED"));
}

// A cloud sync the test runs: downloads stay "running" until the test says otherwise.
struct FakeSync {
    // Stays true even after fail(), which is how a test plays downloads that go on behind a failed
    // wait.
    bool running = true;
    int registrations = 0, syncs = 0;
    // Both callbacks are empty until the dialog registers, and calling an empty one throws. A
    // second registration replaces the first pair.
    std::function<void()> succeed;
    std::function<void(account::SlotAccount::SyncError)> fail;

    // The hooks hold this pointer, so the object must not be copied or moved after attaching.
    void attach(account::SlotAccount& account) {
        account.isSaveSyncing = [this] { return running; };
        // The float is ignored: no number of frames makes the sync fail by itself.
        account.registerSaveSyncing = [this](std::function<void()> s,
                                             std::function<void(account::SlotAccount::SyncError)> f, float) {
            ++registrations;
            succeed = std::move(s);
            fail = std::move(f);
        };
        account.syncSave = [this] { ++syncs; };
    }
};

TEST(SaveLoadDialog, AfterAFailedSyncNoSyncingDialogComesBackUntilTryAgain) {
    SaveLoadWorld w(Start::Menu);
    FakeSync sync;
    sync.attach(w.account());
    auto* dialog = w.open("load");
    ASSERT_TRUE(dialog);
    w.t.frame();
    ASSERT_TRUE(dialog->SyncingDialog());
    EXPECT_EQ(w.top(), dialog->SyncingDialog());
    EXPECT_EQ(sync.registrations, 1);

    sync.fail(account::SlotAccount::SyncError::TIMEOUT);
    auto* failure = w.topAs<app::Dialog2Buttons>();
    ASSERT_TRUE(failure);
    EXPECT_EQ(w.title(failure), w.key("_DIALOG_TITLE_SAVE_SYNCING_TIMEOUT"));
    failure->OnButtonNoClicked();  // continue, while the downloads still run
    // isSaveSyncing still answers true in these frames, so a dialog that went by that alone would
    // bring the waiting dialog back. One registration in total shows that it did not.
    w.t.frames(10);
    EXPECT_EQ(w.top(), dialog);
    EXPECT_FALSE(dialog->SyncingDialog());
    EXPECT_EQ(sync.registrations, 1);
}

TEST(SaveLoadDialog, TryAgainAfterAFailedSyncWaitsAgainAndASuccessRefreshesTheSlots) {
    SaveLoadWorld w(Start::Menu);
    FakeSync sync;
    sync.attach(w.account());
    auto* dialog = w.open("load");
    ASSERT_TRUE(dialog);
    w.t.frame();
    sync.fail(account::SlotAccount::SyncError::FAILED);
    auto* failure = w.topAs<app::Dialog2Buttons>();
    ASSERT_TRUE(failure);
    EXPECT_EQ(w.title(failure), w.key("_DIALOG_TITLE_SAVE_SYNCING_ERROR"));
    // Try again asks for a new sync and waits anew: one registration from opening plus this one
    // makes 2.
    failure->OnButtonYesClicked();
    w.t.frame();
    EXPECT_EQ(sync.syncs, 1);
    EXPECT_EQ(sync.registrations, 2);
    auto* syncing = dialog->SyncingDialog();
    ASSERT_TRUE(syncing);
    EXPECT_EQ(w.top(), syncing);

    // The file and the cleared flag must be in place before succeed(), because the refresh it sets
    // off reads the slots. An empty slot is not clickable in load mode, so a clickable button 0
    // proves that refresh.
    w.putSave(0);  // what the download brought
    sync.running = false;
    sync.succeed();
    w.t.frame();
    EXPECT_EQ(w.top(), dialog);
    EXPECT_TRUE(dialog->mListButton[0]->Button()->interactable()) << "the downloaded slot can be loaded";
}

}  // namespace
}  // namespace play_test
