// The help pages of the controls from their templates: which pad picture matches the stored button
// layout, the ways on to the other pages, and the settings dialog's controls row by input mode.
#include <gtest/gtest.h>

#include "app/AudioController.h"
#include "app/FrameTypes.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Templates.h"
#include "input/mapping/DialogControllerMapping.h"
#include "input/pad/ButtonSetting.h"
#include "input/pad/DialogControls.h"
#include "input/runtime/GameInputController.h"
#include "input/runtime/InputTypes.h"
#include "menus/DialogSettings.h"
#include "menus/MenusTypes.h"
#include "tests/app/dialogs/DialogFixture.h"

namespace {

using GIC = input::GameInputController;

constexpr const char* kControls = "Templates/Dialogs/DialogControls";
constexpr const char* kHandheld = "Templates/Dialogs/DialogControlsHandheld";
constexpr const char* kInstruction = "Templates/Dialogs/DialogCustomizeControlInstruction";

// Opens the real templates over a game manager and an input controller. The constructor registers
// the component types of all three groups before anything is opened, then adds the manager and the
// controller, and only then loads, so the pages find both when they start.
class ControlHelpDialogsTest : public DialogFixture {
  public:
    ControlHelpDialogsTest() {
        app::RegisterFrameTypes();
        input::RegisterInputTypes();
        menus::RegisterMenusTypes();
        addGameManager();
        inputController = &engine::SceneObject::create("GameCore(Clone)").addComponent<GIC>();
        load();
        t.frame();
    }

    // The cast yields null both when the dialog did not open and when its template carries another
    // type. The expectation does not stop the test, so callers must check the pointer before they
    // use it. The 0.4 s give the opening time to run.
    template <class D>
    D* open(const char* path) {
        auto* dialog = dynamic_cast<D*>(opener->OpenDialog(path, ""));
        EXPECT_NE(dialog, nullptr) << path;
        t.seconds(0.4);
        return dialog;
    }
    // Reads the part's own flag, not its parents', so a page covered by another still answers for
    // itself. A missing part counts as not shown.
    bool shown(engine::SceneObject* part) { return part && part->activeSelf(); }
    // Opened dialogs are copies, so the names carry "(Clone)". With no dialog open the result is
    // an empty string.
    std::string top() {
        auto* d = scene->TopDialog();
        return d ? d->object().name() : "";
    }
    void storeLayout(int layout) { world().prefs().setInt(app::GameConfigs::KEY_BUTTON_LAYOUT, layout); }

    GIC* inputController = nullptr;
};

TEST_F(ControlHelpDialogsTest, ThePagesShowTheStoredLayout) {
    struct Case {
        int stored;  // -1: nothing stored
        bool three;
    };
    // The case with nothing stored has to come first: the loop never removes a stored layout, so
    // after Case{3, true} the value 3 stays until 6 replaces it.
    for (const Case& c : {Case{-1, false}, Case{3, true}, Case{6, false}}) {
        SCOPED_TRACE(c.stored);
        if (c.stored >= 0)
            storeLayout(c.stored);
        // The three pages are opened on top of each other and checked together, which works
        // because each check looks only at the page's own parts.
        auto* controls = open<input::DialogControls>(kControls);
        auto* handheld = open<input::DialogControlsHandheld>(kHandheld);
        auto* instruction = open<input::DialogCustomizeControlInstruction>(kInstruction);
        ASSERT_TRUE(controls && handheld && instruction);
        EXPECT_EQ(shown(controls->layout3.get()), c.three);
        // Exactly one of the two pictures may be on. With nothing stored the six-button one is
        // expected, the same result as for a stored 6.
        EXPECT_EQ(shown(controls->layout6.get()), !c.three);
        EXPECT_EQ(shown(handheld->secondLine.get()), !c.three);
        // The instructions show the six-button pictures whatever is stored.
        EXPECT_TRUE(shown(instruction->layout_6.get()));
        EXPECT_FALSE(shown(instruction->layout_3.get()));
        EXPECT_FALSE(shown(instruction->layout_Combo.get()));
        // The help page found the game manager itself.
        EXPECT_EQ(controls->GameManager(), manager);
        // The next case opens new copies under another layout, so the old ones are closed and
        // given a second to go.
        scene->CloseAllDialog(nullptr, "");
        t.seconds(1);
    }
}

TEST_F(ControlHelpDialogsTest, ShownAgainAPageReadsTheLayoutAfresh) {
    auto* controls = open<input::DialogControls>(kControls);
    ASSERT_TRUE(controls);
    EXPECT_TRUE(shown(controls->layout6.get()));
    // The same copy is switched off and on instead of being opened again, and the layout changes
    // while it is hidden. A page that read the layout only when created would still show the
    // six-button picture.
    controls->object().setActive(false);
    storeLayout(3);
    controls->object().setActive(true);
    EXPECT_TRUE(shown(controls->layout3.get()));
    EXPECT_FALSE(shown(controls->layout6.get()));
}

TEST_F(ControlHelpDialogsTest, ButtonsLeadToTheOtherPages) {
    auto* controls = open<input::DialogControls>(kControls);
    ASSERT_TRUE(controls);
    controls->OpenHandheldControllerInstruction();
    t.seconds(0.4);
    EXPECT_EQ(top(), "DialogControlsHandheld(Clone)");
    // This pointer is used again after the mapping dialog has come and gone above it: opening a
    // further page must leave the one below alive.
    auto* handheld = dynamic_cast<input::DialogControlsHandheld*>(scene->TopDialog());
    ASSERT_TRUE(handheld);
    handheld->OnCustomizeButtonClicked();
    t.seconds(0.4);
    EXPECT_EQ(top(), "DialogControllerMapping(Clone)");
    scene->TopDialog()->OnCloseClicked(std::string("BUTTON_ACTION_CLOSE"));
    t.seconds(1);
    EXPECT_EQ(top(), "DialogControlsHandheld(Clone)");
    handheld->OnBtnBackClicked();
    t.seconds(1);
    EXPECT_EQ(top(), "DialogControls(Clone)");

    controls->OpenCustomizeControlInstruction();
    t.seconds(0.4);
    EXPECT_EQ(top(), "DialogCustomizeControlInstruction(Clone)");
    scene->TopDialog()->OnCloseClicked(std::string("BUTTON_ACTION_CLOSE"));
    t.seconds(1);
    // The layout editor is opened by its template name.
    controls->advancedControlTemplate = kInstruction;
    controls->OnButtonCustomizeClicked();
    t.seconds(0.4);
    EXPECT_EQ(top(), "DialogCustomizeControlInstruction(Clone)");
}

TEST_F(ControlHelpDialogsTest, TheSettingsControlsRowFollowsTheInputMode) {
    using Mode = GIC::InputMode;
    struct Case {
        Mode mode;
        const char* opens;
    };
    for (const Case& c : {Case{Mode::TOUCH, "DialogControls(Clone)"},
                          Case{Mode::HANDHELD, "DialogControllerMapping(Clone)"}}) {
        SCOPED_TRACE(c.opens);
        // The accessor returns a reference to shared state, so the assignment changes the mode
        // itself. It has to happen before the click, which chooses the page by it.
        GIC::currentInputMode() = c.mode;
        auto& settingsObject = engine::SceneObject::create("Settings");
        // The component sits on a bare object without its template, so the manager it opens
        // dialogs through is handed over by hand.
        auto& settings = settingsObject.addComponent<menus::DialogSettings>();
        settings.SetGameManager(manager);
        settings.OnClickControl();
        t.seconds(0.4);
        EXPECT_EQ(top(), c.opens);
        scene->CloseAllDialog(nullptr, "");
        world().destroy(settingsObject);
        t.seconds(1);
    }
}

// The remap panel's template: its six toggles report to the group, and two in a row swap their buttons.
TEST_F(ControlHelpDialogsTest, TheRemapPanelTemplateSwapsTwoPickedButtons) {
    auto& panel = engine::Templates::of(world()).instantiateOrThrow("Templates/Controls/TouchRemapPanel",
                                                                    &canvas->object());
    t.frame();
    auto* group = panel.getComponent<input::ButtonSettingGroup>();
    ASSERT_TRUE(group);
    // This has to stop the test on failure, since places 0 and 5 are read next.
    ASSERT_EQ(group->_ButtonSettingList.size(), 6u);
    // A reference to the live map, so the swap shows through it; the two old codes are copied into
    // a and z first to compare against.
    auto& map = inputController->MapKey();
    using controls::ControlType;
    int a = map[ControlType::Action1], z = map[ControlType::LeftTrigger];
    auto* first = group->_ButtonSettingList[0].get();
    auto* last = group->_ButtonSettingList[5].get();
    EXPECT_EQ(first->ButtonName(), inputController->GetNameBtn(a));
    // The first pick only waits for a partner. The second completes the pair: Action1 goes from a
    // to z and LeftTrigger from z to a.
    first->_Toggle->setIsOn(true);
    last->_Toggle->setIsOn(true);
    EXPECT_EQ(map[ControlType::Action1], z);
    EXPECT_EQ(map[ControlType::LeftTrigger], a);
    // After a swap both toggles are off again, so the next pick starts a new pair, and the label
    // already names the new code z.
    EXPECT_FALSE(first->IsOn());
    EXPECT_FALSE(last->IsOn());
    EXPECT_EQ(first->ButtonName(), inputController->GetNameBtn(z));
}

}  // namespace
