// The save/load dialog in the play scene: saving from the pause menu and loading a slot.
#include "app/BaseGameDialog.h"
#include "app/DialogOpener.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/ui/Text.h"
#include "play/DialogPause.h"
#include "play/DialogSaveLoad.h"
#include "play/saves/GameSave.h"
#include "tests/play/PlayFixture.h"

namespace play_test {
namespace {

class SaveLoadDialogTest : public PlayFixture {
  public:
    SaveLoadDialogTest() {
        world().application().setInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        enterGame();
    }
    play::DialogSaveLoad* openFromPause() {
        scene->OnSettingButtonClicked();
        t.seconds(1.1);
        scene->dialogPause->OnSaveClicked();
        t.frame();
        return dynamic_cast<play::DialogSaveLoad*>(scene->TopDialog());
    }
    play::GameSave& saves() { return *play::GameSave::Instance(); }
};

TEST_F(SaveLoadDialogTest, SavingIntoASlotShowsItsDateAndReportsTheOutcome) {
    auto* dialog = openFromPause();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->IsSaveMode());
    ASSERT_TRUE(dialog->txtSlot1 && dialog->txtSlot2);
    EXPECT_EQ(dialog->txtSlot1->text(), "Slot 1: empty");
    t.clock().setUtcMs(1'577'934'245'000);  // 02/01/2020 03:04:05 UTC
    t.clock().setLocalOffsetSeconds(2 * 3600);

    dialog->OnSlot2Clicked();  // place 1 is empty: the save goes there
    EXPECT_TRUE(saves().IsExist(0));
    EXPECT_FALSE(saves().IsExist(1));
    EXPECT_EQ(dialog->txtSlot1->text(), "Slot 1: 02/01/2020 05:04:05") << "at once, in local time";
    EXPECT_EQ(dialog->txtSlot2->text(), "Slot 2: empty");
    t.frames(2);
    EXPECT_NE(scene->TopDialog(), dialog) << "the play scene closes the dialog and shows the outcome";
    EXPECT_TRUE(scene->dialogPause) << "the pause menu stays";
}

TEST_F(SaveLoadDialogTest, LoadingASlotChoosesItForTheNextSessionWithItsCheatFlag) {
    engine::files::writeAtomic(saves().GetSlotPath(1), "state");
    saves().SetSlotCheatStatus(1, "true");
    auto* opener = world().container().resolve<app::GameManager>().DIALOG_OPENER();
    ASSERT_TRUE(opener);
    auto* dialog =
        dynamic_cast<play::DialogSaveLoad*>(opener->OpenDialog("Templates/Play/DialogSaveLoad", "load"));
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->IsSaveMode());
    dialog->OnSlot1Clicked();
    EXPECT_EQ(saves().CurFilePath(), "") << "an empty slot does nothing";
    dialog->OnSlot2Clicked();
    EXPECT_EQ(saves().CurFilePath(), saves().GetSlotPath(1));
    EXPECT_TRUE(saves().CheatEnabled);
}

}  // namespace
}  // namespace play_test
