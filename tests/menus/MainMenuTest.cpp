// The main menu's own start-up, layout and buttons in the whole app on the fake clock.
#include <iostream>

#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRuntime.h"
#include "menus/DialogSettings.h"
#include "tests/menus/MenuFixture.h"

namespace menus_test {
namespace {

using MainMenuTest = MenuFixture;

TEST_F(MainMenuTest, TheSettingsButtonOpensTheSettingsDialog) {
    enterMenu();
    menu->OnBtnSettingsClicked();
    t.frames(3);
    auto* dialog = dynamic_cast<menus::DialogSettings*>(topDialog());
    ASSERT_TRUE(dialog);
}

}  // namespace
}  // namespace menus_test
