// The controller mapping dialog, the press-a-key prompt and the selection dialog from their templates,
// with the input controller capturing the keys of the script's pad.
#include <gmock/gmock.h>

#include "app/AudioController.h"
#include "app/DialogConfirmation.h"
#include "app/GameManager.h"
#include "engine/core/Files.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Text.h"
#include "input/mapping/DialogControllerMapping.h"
#include "input/runtime/ActiveController.h"
#include "input/runtime/GameInputController.h"
#include "input/runtime/InputTypes.h"
#include "tests/app/dialogs/DialogFixture.h"

namespace {

using input::ActiveController;
using input::DialogControllerMapping;
using GIC = input::GameInputController;
using testing::ElementsAre;

constexpr const char* kMapping = "Templates/Dialogs/DialogControllerMapping";
constexpr int kPad = 1;
// Raw button numbers of the pad. The mapping table knows the same buttons by the names "A", "B"
// and "R1".
constexpr int kA = 0, kB = 1, kR1 = 5;

// Drives the mapping dialog through its public handlers and the pad through raw buttons, then
// reads the result from the shared mapping table, the rows and the keys the game sees. The pad is
// connected after loading and given a frame, so it is known before any dialog opens.
class MappingDialogTest : public DialogFixture {
  public:
    MappingDialogTest() {
        input::RegisterInputTypes();
        addGameManager();
        inputController = &engine::SceneObject::create("GameCore(Clone)").addComponent<GIC>();
        load();
        in().connectController(kPad, "Script Pad", 17, 6);
        t.frame();
    }

    engine::InputSystem& in() { return engine::InputSystem::of(world()); }
    // One frame down and one frame up, so a captured key has been both pressed and released when
    // this returns.
    void press(int raw) {
        in().setControllerButton(kPad, raw, true);
        t.frame();
        in().setControllerButton(kPad, raw, false);
        t.frame();
    }

    DialogControllerMapping& open() {
        auto* dialog = dynamic_cast<DialogControllerMapping*>(opener->OpenDialog(kMapping, ""));
        EXPECT_NE(dialog, nullptr);
        t.seconds(0.4);
        return *dialog;
    }
    // A closing prompt stays in the world for a while, so it is filtered out: null means that no
    // prompt is waiting for a key, not that the object is gone.
    input::DialogButtonRecognition* prompt() {
        auto* p = world().findObjectOfType<input::DialogButtonRecognition>();
        return p && !p->IsClosing() ? p : nullptr;
    }
    // Returns a copy of the two places, primary at 0 and secondary at 1. A copy taken before an
    // edit does not follow it, so the tests call this again each time.
    std::vector<std::string> names(const std::string& code) { return *ActiveController::mappingOf(code); }
    input::ButtonMappingCell& row(DialogControllerMapping& d, size_t i) { return *d.buttonMappingList.at(i); }

    GIC* inputController = nullptr;
};

// Needs no fixture, since the colours depend only on the two names. A row with no key at all is
// red in both places; otherwise a place with a key is yellow and an empty one grey.
TEST(MappingDialogColours, RowColoursByTable) {
    using C = DialogControllerMapping;
    struct Case {
        const char* primary;
        const char* secondary;
        engine::Color p, s;
    };
    for (const Case& c : {Case{"NONE", "NONE", C::kRed, C::kRed}, Case{"NONE", "A", C::kGrey, C::kYellow},
                          Case{"A", "NONE", C::kYellow, C::kGrey}, Case{"A", "B", C::kYellow, C::kYellow}}) {
        SCOPED_TRACE(std::string(c.primary) + "/" + c.secondary);
        auto [p, s] = C::RowColours(c.primary, c.secondary);
        EXPECT_EQ(p, c.p);
        EXPECT_EQ(s, c.s);
    }
}

TEST_F(MappingDialogTest, OpensInMappingModeWithEveryRowDrawn) {
    DialogControllerMapping& dialog = open();
    EXPECT_TRUE(ActiveController::isInMappingMode());
    EXPECT_FALSE(dialog.CanBeClosedIndirectly());
    ASSERT_EQ(dialog.buttonMappingList.size(), 8u);
    // Asks for the state in the hierarchy, so a row under a switched-off parent would fail too.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_TRUE(row(dialog, i).object().activeInHierarchy()) << i;
    EXPECT_EQ(row(dialog, 0).primaryKey->text(), "A");
    EXPECT_EQ(row(dialog, 0).primaryKey->color, DialogControllerMapping::kYellow);
    EXPECT_EQ(row(dialog, 0).secondaryKey->text(), "NONE");
    EXPECT_EQ(row(dialog, 0).secondaryKey->color, DialogControllerMapping::kGrey);
    EXPECT_EQ(row(dialog, 0).label->text(), "Button A");
}

TEST_F(MappingDialogTest, BindingSwapsWithTheButtonThatHeldTheKeyAndConfirmSavesAndApplies) {
    DialogControllerMapping& dialog = open();
    // The argument is the button's code, a dash and the place: 0 for the primary key, 1 for the
    // secondary.
    dialog.OnBindButtonPressed("BTN_A-0");
    ASSERT_NE(prompt(), nullptr);
    EXPECT_TRUE(inputController->isKeyBindingEnabled);
    // Binding is on at once, but the controller's update is held back for the first half second,
    // so the push that chose the row cannot become the new key.
    EXPECT_FALSE(inputController->isEnableUpdate);
    EXPECT_NE(prompt()->txtTitle->text().find("\"Button A\""), std::string::npos);

    // A key pressed and released within the first half second is not taken.
    press(kB);
    EXPECT_EQ(names("BTN_A")[0], "A");
    t.seconds(0.5);
    EXPECT_TRUE(inputController->isEnableUpdate);

    // B is BTN_B's key: the two swap; the game sees nothing of the key.
    in().setControllerButton(kPad, kB, true);
    t.frame();
    // Compares the whole key set with an empty one, so the captured key may not reach the game
    // under any button.
    EXPECT_EQ(GIC::PlayerKeys()[0], GIC::Keys{});
    in().setControllerButton(kPad, kB, false);
    t.frame();
    // BTN_A held "A" and BTN_B held "B". Giving "B" to BTN_A hands its old "A" to BTN_B, so no key
    // ends up on two buttons.
    EXPECT_THAT(names("BTN_A"), ElementsAre("B", "NONE"));
    EXPECT_THAT(names("BTN_B"), ElementsAre("A", "NONE"));
    EXPECT_FALSE(inputController->isKeyBindingEnabled);
    EXPECT_EQ(row(dialog, 0).primaryKey->text(), "B");
    t.seconds(0.6);
    EXPECT_EQ(prompt(), nullptr);

    dialog.OnConfirmButtonPressed();
    // The edit reaches the game's own actions on confirming, so the raw B button now stands for
    // BTN_A.
    EXPECT_EQ(GIC::CONTROLLER_B_ACTION(), GIC::BTN_A);
    auto saved = engine::files::readText(ActiveController::savedMappingFile());
    ASSERT_TRUE(saved);
    // Position 0 means the file begins with this text; the remaining buttons are not compared.
    // Each button is stored as its two places joined by a comma.
    EXPECT_EQ(saved->find(R"({"BTN_A":"B,NONE","BTN_B":"A,NONE")"), 0u);
    t.seconds(1);
    EXPECT_FALSE(ActiveController::isInMappingMode());
    in().setControllerButton(kPad, kB, true);  // in play, B presses A now
    t.frame();
    // The full set is compared, so B must press A and must no longer press its old button as well.
    GIC::Keys pressedA{};
    pressedA[GIC::BTN_A] = 1;
    EXPECT_EQ(GIC::PlayerKeys()[0], pressedA);
    in().setControllerButton(kPad, kB, false);
    t.frame();
    EXPECT_EQ(GIC::PlayerKeys()[0], GIC::Keys{});
}

TEST_F(MappingDialogTest, TakingAnotherButtonsOnlyKeyLeavesItEmptyAndConfirmRefuses) {
    DialogControllerMapping& dialog = open();
    dialog.OnBindButtonPressed("BTN_A-1");
    t.seconds(0.6);
    press(kR1);  // R1 is BTN_C's only key
    // The secondary place was empty, so the swap has only "NONE" to give back: BTN_A becomes A and
    // R1, and BTN_C is left without a key.
    EXPECT_THAT(names("BTN_A"), ElementsAre("A", "R1"));
    EXPECT_THAT(names("BTN_C"), ElementsAre("NONE", "NONE"));
    EXPECT_EQ(row(dialog, 2).primaryKey->color, DialogControllerMapping::kRed);
    EXPECT_EQ(row(dialog, 2).secondaryKey->color, DialogControllerMapping::kRed);
    // One button without a key is enough to fail validation. Confirming then shows a message,
    // keeps the dialog open for correction and writes no file.
    EXPECT_FALSE(dialog.ValidateBindingSetting());
    dialog.OnConfirmButtonPressed();
    t.seconds(0.4);
    EXPECT_NE(world().findObjectOfType<app::DialogConfirmation>(), nullptr);
    EXPECT_FALSE(dialog.IsClosing());
    // With an error code, exists() reports a failed lookup through it instead of throwing.
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::exists(ActiveController::savedMappingFile(), ec));
}

TEST_F(MappingDialogTest, UnheldKeyReplacesThePlaceAndTheOldKeyThenPressesNothing) {
    DialogControllerMapping& dialog = open();
    dialog.OnBindButtonPressed("BTN_A-0");
    // No button holds "Q", so there is nothing to swap with: it simply replaces "A", which then
    // belongs to no button. After confirming, raw A maps to no action and the game sees no key.
    dialog.ApplyNewControllerButton("Q");  // as the selection dialog would
    EXPECT_THAT(names("BTN_A"), ElementsAre("Q", "NONE"));
    dialog.OnConfirmButtonPressed();
    EXPECT_EQ(GIC::CONTROLLER_A_ACTION(), GIC::kNoButton);
    t.seconds(1);
    in().setControllerButton(kPad, kA, true);
    t.frame();
    EXPECT_EQ(GIC::PlayerKeys()[0], GIC::Keys{});
}

TEST_F(MappingDialogTest, ResetThenCloseBringsTheSavedMappingBack) {
    engine::files::writeAtomic(ActiveController::savedMappingFile(),
                               R"({"BTN_A":"X,NONE","BTN_X":"A,NONE"})");
    // The file has to be written before this call, which brings the swapped A and X into the table
    // the dialog opens with.
    ActiveController::LoadMappingData(false);
    DialogControllerMapping& dialog = open();
    EXPECT_EQ(row(dialog, 0).primaryKey->text(), "X");
    // Reset changes the table and the rows but leaves the saved file alone, which is why closing
    // without confirming can bring "X" back.
    dialog.ResetMapping({});
    EXPECT_EQ(row(dialog, 0).primaryKey->text(), "A");
    dialog.OnCloseButtonPressed();
    EXPECT_EQ(names("BTN_A")[0], "X");
}

// The back key closes the top dialog with the close action's data: the mapping dialog's edits go.
TEST_F(MappingDialogTest, TheBackKeyRevertsTheEditsLikeTheCloseButton) {
    engine::files::writeAtomic(ActiveController::savedMappingFile(),
                               R"({"BTN_A":"X,NONE","BTN_X":"A,NONE"})");
    ActiveController::LoadMappingData(false);
    DialogControllerMapping& dialog = open();
    dialog.ResetMapping({});
    ASSERT_EQ(names("BTN_A")[0], "A");
    // The table is checked straight after this call, with no time passing: the edits are undone as
    // closing begins, not when the dialog has gone.
    scene->CloseCurrentDialog(app::BaseGameDialog::BUTTON_ACTION_CLOSE);
    EXPECT_TRUE(dialog.IsClosing());
    EXPECT_EQ(names("BTN_A")[0], "X");
}

// Where the press-a-key prompt cannot open, the chosen place takes no key: binding is off again and the
// table is as it was.
TEST_F(MappingDialogTest, APromptThatCannotOpenLeavesBindingOff) {
    DialogControllerMapping& dialog = open();
    dialog.promptTemplate = "Templates/Dialogs/NoSuchPrompt";
    dialog.OnBindButtonPressed("BTN_A-0");
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_FALSE(inputController->isKeyBindingEnabled);
    // The button is held for 0.6 s, past the half second in which keys are ignored anyway, so an
    // unchanged table really shows that binding is off.
    in().setControllerButton(kPad, kB, true);
    t.seconds(0.6);
    in().setControllerButton(kPad, kB, false);
    t.frame();
    EXPECT_THAT(names("BTN_A"), ElementsAre("A", "NONE"));
}

TEST_F(MappingDialogTest, DoneKeepsCaptureWhileTheDialogIsOpenAndClosingItEndsCapture) {
    DialogControllerMapping& dialog = open();
    dialog.OnBindButtonPressed("BTN_A-0");
    t.seconds(0.6);
    // Done closes only the prompt. Capture belongs to the mapping dialog, so it stays on until
    // that dialog closes, and only then does raw A reach the game as BTN_A.
    prompt()->OnButtonClicked();
    t.seconds(0.6);
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_TRUE(inputController->isKeyBindingEnabled);

    // Closing the mapping dialog: the next key is the game's.
    dialog.OnCloseButtonPressed();
    t.seconds(1);
    EXPECT_FALSE(inputController->isKeyBindingEnabled);
    in().setControllerButton(kPad, kA, true);
    t.frame();
    EXPECT_EQ(GIC::PlayerKeys()[0][GIC::BTN_A], 1);
}

TEST_F(MappingDialogTest, DoneThenAKeyStillBindsThePlaceChosenBefore) {
    DialogControllerMapping& dialog = open();
    // The chosen place is remembered after the prompt has gone, so the later key still lands
    // there: BTN_Z gives up "L1" for "B", and BTN_B receives "L1" in exchange.
    dialog.OnBindButtonPressed("BTN_Z-0");
    t.seconds(0.6);
    prompt()->OnButtonClicked();
    t.seconds(0.6);
    press(kB);
    EXPECT_THAT(names("BTN_Z"), ElementsAre("B", "NONE"));
    EXPECT_THAT(names("BTN_B"), ElementsAre("L1", "NONE"));
}

}  // namespace
