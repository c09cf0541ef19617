// The controller mapping dialog with the keyboard as the controller: its rows read the keyboard's keys,
// and a key pressed for a place rebinds it as a pad's button does.
#include <gmock/gmock.h>

#include "engine/core/Files.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Text.h"
#include "input/mapping/DialogControllerMapping.h"
#include "input/runtime/ActiveController.h"
#include "input/runtime/GameInputController.h"
#include "input/runtime/InputTypes.h"
#include "platform/controls/KeyboardProfile.h"
#include "tests/app/dialogs/DialogFixture.h"

namespace {

using input::ActiveController;
using input::DialogControllerMapping;
using GIC = input::GameInputController;
using engine::KeyCode;
using testing::ElementsAre;

class KeyboardMappingDialogTest : public DialogFixture {
  public:
    KeyboardMappingDialogTest() {
        input::RegisterInputTypes();
        addGameManager();
        inputController = &engine::SceneObject::create("GameCore(Clone)").addComponent<GIC>();
        load();
        auto text = engine::files::readText(testing_support::TestWorld::sourceResources() / "Configs" /
                                            "keyboard_profile.json");
        std::string error;
        auto profile = controls::KeyboardProfile::parse(text.value_or(""), error);
        EXPECT_TRUE(profile) << error;
        controls::Controls::of(world()).UseKeyboard(profile.value_or(controls::KeyboardProfile{}));
        press(KeyCode::DownArrow);  // the keyboard is the controller in use
    }

    engine::InputSystem& in() { return engine::InputSystem::of(world()); }
    void press(KeyCode key) {
        in().tapKey(key);
        t.frames(2);
    }
    DialogControllerMapping& open() {
        auto* dialog = dynamic_cast<DialogControllerMapping*>(
            opener->OpenDialog("Templates/Dialogs/DialogControllerMapping", ""));
        EXPECT_NE(dialog, nullptr);
        t.seconds(0.4);
        return *dialog;
    }
    std::string shown(DialogControllerMapping& d, size_t row) {
        return d.buttonMappingList.at(row)->primaryKey->text();
    }

    GIC* inputController = nullptr;
};

TEST_F(KeyboardMappingDialogTest, RowsShowTheKeysAndAPressedKeyRebindsAPlace) {
    DialogControllerMapping& dialog = open();
    std::vector<std::string> rows;
    for (size_t i = 0; i < dialog.buttonMappingList.size(); ++i)
        rows.push_back(shown(dialog, i));
    // BTN_A, B, C, X, Y, Z, START and REWIND: the pad's A, B, R1, X, Y, L1, R2 and L2.
    EXPECT_THAT(rows, ElementsAre("Z", "X", "W", "A", "S", "Q", "Return", "E"));
    EXPECT_EQ(dialog.buttonMappingList.at(0)->secondaryKey->text(), "NONE");

    dialog.OnBindButtonPressed("BTN_A-0");
    t.seconds(0.6);
    press(KeyCode::X);  // the pad's B, BTN_B's key: the two swap
    EXPECT_THAT(*ActiveController::mappingOf("BTN_A"), ElementsAre("B", "NONE"));
    EXPECT_THAT(*ActiveController::mappingOf("BTN_B"), ElementsAre("A", "NONE"));
    EXPECT_EQ(shown(dialog, 0), "X");
    EXPECT_EQ(shown(dialog, 1), "Z");
    dialog.OnConfirmButtonPressed();
    t.seconds(1);

    in().pressKey(KeyCode::X);
    t.frame();
    EXPECT_EQ(GIC::PlayerKeys()[0][GIC::BTN_A], 1) << "in play X presses A now";
    EXPECT_EQ(GIC::PlayerKeys()[0][GIC::BTN_B], 0);
}

}  // namespace
