// The layout editor dialog from its template, opened on a scene with the app core's managers: its
// backgrounds by scene, the delayed surface, confirm, close, the back key, the two resets and the
// opacity page.
#include <functional>

#include "app/AppServices.h"
#include "app/AudioController.h"
#include "app/Dialog2Buttons.h"
#include "app/GameManager.h"
#include "engine/core/Prefs.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/ScreenRenderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/Text.h"
#include "input/editor/AdvancedControlEditor.h"
#include "input/editor/DialogAdvancedControlSettings.h"
#include "input/pad/ControlLayoutManager.h"
#include "input/pad/HapticTouch.h"
#include "input/runtime/InputTypes.h"
#include "tests/app/dialogs/DialogFixture.h"
#include "toolkit/MyLocalizationManager.h"

namespace {

using input::DialogAdvancedControlSettings;
using input::HapticTouch;
using CLM = input::ControlLayoutManager;

// The vibration choice's caption for an option.
std::string caption(const char* option) {
    // Built from the same localization keys as the dropdown's caption, so the comparison does not
    // depend on the language.
    return MyClasses::MyLocalizationManager::LoadKey("_HAPTIC_LABEL") + ": " +
           MyClasses::MyLocalizationManager::LoadKey(option);
}

constexpr const char* kDialog = "Templates/Dialogs/DialogAdvancedControlSettings";

// Present only in fixtures built with fromPlay, where it takes the place of registering a main
// menu scene.
class PlaySceneStandIn : public engine::Behaviour, public app::IPlayGameScene {
  public:
    void SkipShowingAdOnResume() override {}
};

// The constructor sets up the screen, the managers and either a main menu or a play scene. open()
// then brings up the help page and the editor dialog over it, and tests drive the dialog through
// its handlers and widgets, letting frames pass before they read the surface, the preferences or
// the closing state. The surface lives apart from the dialog and is found through editor().
class EditorDialogTest : public DialogFixture {
  public:
    explicit EditorDialogTest(bool fromPlay = false) {
        input::RegisterInputTypes();
        auto& info = world().application().info();
        // The size is set before any scene object is built, and later checks count on it: x above
        // 1136 means off the right edge, and (568, 300) is a point near the middle.
        info.screenWidth = 1136;
        info.screenHeight = 640;
        addGameManager();
        auto& holder = engine::SceneObject::create(fromPlay ? "Game" : "MainMenu");
        // The holder stays inactive until withPad and the scene's kind are settled, so that the
        // layout manager is enabled with its final flag.
        holder.setActive(false);
        layout = &holder.addComponent<CLM>();
        layout->withPad = fromPlay;
        if (fromPlay)
            holder.addComponent<PlaySceneStandIn>();
        else
            manager->SetMainMenuScene(scene);
        holder.setActive(true);
        load();
        t.frame();
    }

    // The help page the editor is opened from (it brings the scene's dimming overlay), then the editor.
    DialogAdvancedControlSettings& open() {
        openHelp();
        t.frame();
        auto* dialog = dynamic_cast<DialogAdvancedControlSettings*>(opener->OpenDialog(kDialog, ""));
        EXPECT_NE(dialog, nullptr);
        t.frame();
        return *dialog;
    }
    // The base class is named because open() in this class hides the base's open with a name
    // argument.
    JournalDialog& openHelp() { return DialogFixture::open("DialogControls"); }

    // Searched afresh on each call. It gives null once the dialog has been left, which the tests
    // use as the sign that the surface is gone, so a pointer kept from before the close must not
    // be used afterwards.
    input::AdvancedControlEditor* editor() {
        return world().findObjectOfType<input::AdvancedControlEditor>();
    }
    // Skips questions that are already on their way out, since an answered one can still be in the
    // world. Null means that no question is open.
    app::Dialog2Buttons* confirmation() {
        for (auto* d : world().findObjectsOfType<app::Dialog2Buttons>())
            if (!d->IsClosing())
                return d;
        return nullptr;
    }
    engine::Prefs& prefs() { return world().prefs(); }

    CLM* layout = nullptr;
};

// TEST_F builds its fixture with no arguments, so the play variant needs a type of its own.
struct FromPlay : EditorDialogTest {
    FromPlay() : EditorDialogTest(true) {}
};

// A fresh fixture for each row of a table.
struct Rig : EditorDialogTest {
    explicit Rig(bool fromPlay = false) : EditorDialogTest(fromPlay) {}
    // TestBody is pure virtual in testing::Test, so it needs a body before a fixture can be
    // created by hand. Google Test runs neither SetUp nor TearDown on such an object.
    void TestBody() override {}
};

}  // namespace

TEST(EditorDialogScenes, BackgroundAndDimmingByTheSceneUnderneath) {
    for (bool play : {false, true}) {
        SCOPED_TRACE(play ? "play" : "main menu");
        auto f = std::make_unique<Rig>(play);
        DialogAdvancedControlSettings* dialog = &f->open();
        EXPECT_FLOAT_EQ(dialog->bgImg->color.a, play ? 0.8f : 1.0f);
        ASSERT_NE(dialog->DimOverlay(), nullptr);
        // Over the main menu the dimming layer stays on behind the opaque background; in play it
        // is switched off and the background is 0.8 opaque.
        EXPECT_EQ(dialog->DimOverlay()->activeSelf(), !play);
        // The surface comes 0.4 s after the dialog.
        ASSERT_NE(f->editor(), nullptr);
        // The editor object exists from the start and only its panel waits. The checks bracket the
        // delay: still hidden after about 0.3 s, shown after about 0.45 s.
        EXPECT_FALSE(f->editor()->panel->activeSelf());
        f->t.seconds(0.3);
        EXPECT_FALSE(f->editor()->panel->activeSelf());
        f->t.seconds(0.15);
        EXPECT_TRUE(f->editor()->panel->activeSelf());
        // The opacity page shows the game behind the controls in play.
        dialog->OpenOpacityEditorUI();
        // In play the background is switched off for the opacity page and returns with the layout
        // page; over the main menu it stays on throughout.
        EXPECT_EQ(dialog->bgImg->enabled(), !play);
        EXPECT_TRUE(dialog->opacityEditorUI->activeSelf());
        EXPECT_FALSE(dialog->controlLayoutEditorUI->activeSelf());
        dialog->OpenControlLayoutEditorUI();
        EXPECT_TRUE(dialog->bgImg->enabled());
        // Leaving shows the dimming layer again for the help page.
        dialog->OnCloseButtonPressed();
        f->t.frame();
        EXPECT_TRUE(dialog->DimOverlay()->activeSelf());
        EXPECT_EQ(f->editor(), nullptr);
    }
}

TEST_F(EditorDialogTest, StartsFromTheStoredChoices) {
    // The preferences are written before open(), because the dialog takes its starting values from
    // them.
    prefs().setInt(CLM::KEY_CONTROLLER_STYLE, 1);
    prefs().setInt(HapticTouch::KEY_VIBRATION_MODE, 2);
    prefs().setInt(CLM::KEY_BUTTON_LAYOUT, 3);
    auto& d = open();
    EXPECT_EQ(d.styleSelect->value(), 1);
    EXPECT_EQ(d.hapticSelect->value(), 2);
    EXPECT_EQ(d.hapticSelect->captionText->text(), caption("_HAPTIC_STRONG"));
    // The dropdown holds an index while the preference holds a number of buttons: index 0 stands
    // for 3 and index 1 for 6. The vibration dropdown's index, in contrast, equals the stored
    // mode.
    EXPECT_EQ(d.layoutSelect->value(), 0);
    EXPECT_EQ(d.layoutSelect->options.at(1).text, "6 buttons");
    EXPECT_EQ(d.hapticSelect->object().parent(), d.hapticDropdownSecondaryLocation.get());
    EXPECT_FALSE(d.buttonLayout_6_bg->activeSelf());
    EXPECT_TRUE(d.buttonLayout_3_bg->activeSelf());
    // activeSelf reads the control's own flag, so this works although the surface's panel is still
    // waiting for its delay.
    EXPECT_FALSE(editor()->btnX->object().activeSelf());
    EXPECT_TRUE(d.controlLayoutEditorUI->activeSelf());
    EXPECT_FALSE(d.opacityEditorUI->activeSelf());
}

TEST_F(EditorDialogTest, ThreeButtonsConfirmedReachThePlaySceneLayout) {
    auto& d = open();
    // Half a second takes the test past the 0.4 s delay, so the surface is up before it is used.
    t.seconds(0.5);
    d.layoutSelect->setValue(0);
    EXPECT_FALSE(editor()->btnX->object().activeSelf());
    d.styleSelect->setValue(1);
    EXPECT_EQ(editor()->controllerStyleIndex, 1);
    d.OnConfirmButtonPressed();
    t.frame();
    EXPECT_TRUE(d.IsClosing());
    EXPECT_EQ(editor(), nullptr);
    // Picking index 0 stores 3, the number of buttons, not the index.
    EXPECT_EQ(prefs().getInt(CLM::KEY_BUTTON_LAYOUT), 3);
    EXPECT_EQ(prefs().getInt(CLM::KEY_CONTROLLER_STYLE), 1);
    // X is hidden in this layout, yet its position is stored with the others.
    EXPECT_TRUE(prefs().hasKey("btn_x_offset_x"));

    // The play scene's next application moves X, Y and Z aside and picks the three-button pad.
    layout->withPad = true;
    std::vector<int> told;
    layout->onButtonLayout = [&](int n) { told.push_back(n); };
    layout->ApplyControllerLayout();
    // Comparing the whole list also proves that the callback ran exactly once.
    EXPECT_EQ(told, std::vector<int>{3});
    EXPECT_GT(layout->Look(CLM::BTN_X).centre(1136, 640).x, 1136);
}

TEST_F(EditorDialogTest, ConfirmIsUnusableWhileAnyTwoControlsOverlap) {
    auto& d = open();
    t.seconds(0.5);
    auto* e = editor();
    EXPECT_TRUE(d.confirmButton->interactable());
    // With B and C both on A, the pairs A-B, A-C and B-C overlap together. Sending B home leaves
    // A-C, so a test that stopped at the first pair or looked at the last one moved would be
    // caught.
    e->btnB->object().localPosition = e->btnA->object().localPosition;
    e->btnC->object().localPosition = e->btnA->object().localPosition;
    t.frame();
    EXPECT_FALSE(d.confirmButton->interactable());
    // One pair parted, the other still overlapping.
    e->btnB->object().localPosition = e->btnB->originalPosition;
    t.frame();
    EXPECT_FALSE(d.confirmButton->interactable());
    // Calling the handler directly bypasses the disabled button, so this checks that the handler
    // itself refuses: the dialog stays open and nothing is written.
    d.OnConfirmButtonPressed();
    EXPECT_FALSE(d.IsClosing());
    EXPECT_FALSE(prefs().hasKey("btn_a_offset_x"));
    e->btnC->object().localPosition = e->btnC->originalPosition;
    t.frame();
    EXPECT_TRUE(d.confirmButton->interactable());
}

TEST_F(EditorDialogTest, VibrationPickedAndLeftIsInForceButNotStored) {
    prefs().setInt(HapticTouch::KEY_VIBRATION_MODE, 1);
    // Both ways of leaving run in the same world, so the second round starts with mode 2 still in
    // force from the first while the preference says 1.
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "back key" : "close");
        auto& d = open();
        t.seconds(0.5);
        d.hapticSelect->setValue(2);
        EXPECT_EQ(d.hapticSelect->captionText->text(), caption("_HAPTIC_STRONG"));
        EXPECT_EQ(HapticTouch::mode(), 2);
        // Moves A so that there is a layout change which leaving must not store.
        editor()->btnA->object().localPosition.x += 0.5f;
        if (back)
            scene->CloseCurrentDialog("");
        else
            d.OnCloseButtonPressed();
        t.frame();
        EXPECT_TRUE(d.IsClosing());
        EXPECT_EQ(editor(), nullptr);
        EXPECT_EQ(prefs().getInt(HapticTouch::KEY_VIBRATION_MODE), 1);
        EXPECT_EQ(HapticTouch::mode(), 2);
        EXPECT_FALSE(prefs().hasKey("btn_a_offset_x"));
        // Waits for the editor to finish closing, then closes the help page too, so that the next
        // round's open() starts from no dialogs.
        t.seconds(1);
        scene->CloseAllDialog("");
        t.seconds(1);
    }
}

TEST(EditorDialogReset, ResetThenLeaveOrConfirm) {
    struct Case {
        const char* name;
        // What the user does after answering yes to the reset. The two fields below say whether
        // the layout is then written and which vibration mode the preferences hold.
        std::function<void(EditorDialogTest&, DialogAdvancedControlSettings&)> after;
        bool stored;
        int storedMode;
    };
    const Case cases[] = {
        {"close", [](EditorDialogTest&, DialogAdvancedControlSettings& d) { d.OnCloseButtonPressed(); },
         false, 2},
        {"confirm", [](EditorDialogTest&, DialogAdvancedControlSettings& d) { d.OnConfirmButtonPressed(); },
         true, 0},
        {"weak picked, then confirm",
         [](EditorDialogTest&, DialogAdvancedControlSettings& d) {
             d.hapticSelect->setValue(1);
             d.OnConfirmButtonPressed();
         },
         true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig f;
        // Each stored value differs from its default (mode 2 against 0, side R against L, scale
        // 1.5 against 1), so a reset that misses one of them shows up.
        f.prefs().setInt(HapticTouch::KEY_VIBRATION_MODE, 2);
        f.prefs().setString("dpad_side", "R");
        f.prefs().setFloat("btn_a_scale", 1.5f);
        auto& d = f.open();
        f.t.seconds(0.5);
        auto* e = f.editor();
        d.OnResetButtonPressed();
        f.t.frame();
        // Under the question the controls are hidden and frozen and the page takes no presses.
        app::Dialog2Buttons* ask = f.confirmation();
        ASSERT_NE(ask, nullptr);
        // The back key cannot dismiss the question, so the controls frozen under it are released
        // by an answer.
        EXPECT_FALSE(ask->CanBeClosedByPhysicalBackBtn());
        EXPECT_FALSE(e->btnASprite->enabled());
        EXPECT_FALSE(e->btnA->IsDraggable);
        EXPECT_FALSE(d.confirmButton->interactable());
        EXPECT_TRUE(d.DimOverlay()->activeSelf());
        ask->OnButtonYesClicked();
        f.t.frame();
        EXPECT_TRUE(e->btnASprite->enabled());
        EXPECT_TRUE(e->btnA->IsDraggable);
        EXPECT_TRUE(d.confirmButton->interactable());
        EXPECT_EQ(e->dPad->side, input::ButtonDragger::Side::LEFT);
        EXPECT_FLOAT_EQ(e->btnA->CurrentScaleRatio(), 1);
        EXPECT_EQ(d.hapticSelect->value(), 0);
        EXPECT_EQ(HapticTouch::mode(), 0);
        // Nothing is stored until a confirm.
        EXPECT_EQ(f.prefs().getInt(HapticTouch::KEY_VIBRATION_MODE), 2);

        c.after(f, d);
        f.t.frame();
        EXPECT_TRUE(d.IsClosing());
        EXPECT_EQ(f.prefs().getInt(HapticTouch::KEY_VIBRATION_MODE), c.storedMode);
        // Leaving by close keeps the old R and 1.5, since the reset changed only what is on
        // screen; confirming writes L and 1.
        EXPECT_EQ(f.prefs().getString("dpad_side"), c.stored ? "L" : "R");
        EXPECT_FLOAT_EQ(f.prefs().getFloat("btn_a_scale"), c.stored ? 1.0f : 1.5f);
        if (c.stored) {
            // After a reset the stored offsets are the layout manager's own defaults for this
            // screen.
            EXPECT_NEAR(f.prefs().getFloat("dpad_offset_x"), f.layout->DPAD_DEF.first, 1e-5);
            EXPECT_NEAR(f.prefs().getFloat("btn_z_offset_y"), f.layout->BTNZ_DEF.second, 1e-5);
        }
    }
}

TEST_F(EditorDialogTest, ResetAnsweredNoKeepsEverything) {
    prefs().setString("dpad_side", "R");
    auto& d = open();
    t.seconds(0.5);
    auto* e = editor();
    d.OnResetButtonPressed();
    // The question is available as soon as the reset handler returns, so no frame is needed before
    // answering.
    confirmation()->OnButtonNoClicked();
    t.frame();
    EXPECT_TRUE(e->btnASprite->enabled());
    EXPECT_TRUE(e->btnA->IsDraggable);
    // The side stays RIGHT, as loaded from the preferences, which shows that pressing reset
    // changes nothing before the answer.
    EXPECT_EQ(e->dPad->side, input::ButtonDragger::Side::RIGHT);
    EXPECT_FALSE(d.IsClosing());
}

TEST_F(FromPlay, OpacityPreviewsAtOnceAndIsStoredOnlyByItsConfirm) {
    auto& d = open();
    t.seconds(0.5);
    auto* e = editor();
    d.OpenOpacityEditorUI();
    // With no stored opacity the slider starts at 100. It works in percent while colours and the
    // preference use fractions, so 40 previews as 0.4 and 25 is stored as 0.25.
    EXPECT_FLOAT_EQ(d.opacitySlider->value(), 100);
    d.opacitySlider->setValue(40);
    EXPECT_FLOAT_EQ(e->btnASprite->color.a, 0.4f);
    EXPECT_FLOAT_EQ(e->dPadSprite->color.a, 0.4f);
    // Reset answered yes: the preview is back at 1, the store untouched.
    d.OnResetOpacityPressed();
    confirmation()->OnButtonYesClicked();
    t.frame();
    EXPECT_FLOAT_EQ(d.opacitySlider->value(), 100);
    EXPECT_FLOAT_EQ(e->btnASprite->color.a, 1);
    EXPECT_FALSE(prefs().hasKey(CLM::KEY_CONTROLLER_OPACITY));
    d.opacitySlider->setValue(25);
    d.OnConfirmOpacityPressed();
    EXPECT_FLOAT_EQ(prefs().getFloat(CLM::KEY_CONTROLLER_OPACITY), 0.25f);
    EXPECT_TRUE(d.controlLayoutEditorUI->activeSelf());
    // Closing keeps the confirmed opacity and stores no layout.
    d.OnCloseButtonPressed();
    t.frame();
    EXPECT_FLOAT_EQ(prefs().getFloat(CLM::KEY_CONTROLLER_OPACITY), 0.25f);
    EXPECT_FALSE(prefs().hasKey("btn_a_offset_x"));
}

TEST_F(FromPlay, OpacityMovedAndClosedStoresNothing) {
    auto& d = open();
    t.seconds(0.5);
    d.OpenOpacityEditorUI();
    d.opacitySlider->setValue(10);
    // Leaves straight from the opacity page, without going back to the layout page or confirming
    // the preview.
    d.OnCloseButtonPressed();
    t.frame();
    EXPECT_FALSE(prefs().hasKey(CLM::KEY_CONTROLLER_OPACITY));
}

TEST_F(EditorDialogTest, ControlsAndLabelsAreDrawnOverTheDialogAndTakePresses) {
    prefs().setInt(HapticTouch::KEY_VIBRATION_MODE, 0);
    auto& d = open();
    t.seconds(0.5);
    auto* e = editor();
    engine::Vector2 a = e->WorldToScreen(e->btnA->object().position());
    // The opaque background is black; A's light picture lies over it.
    const auto& picture = engine::ScreenRenderer::of(world()).render();
    // The world position of A is converted to a pixel, so the sample is taken where its picture
    // should be. Above 150 in red means the light picture; below 30 means the bare background.
    engine::Color32 at = picture.atScreen(static_cast<int>(a.x), static_cast<int>(a.y));
    EXPECT_GT(at.r, 150);
    EXPECT_LT(picture.atScreen(568, 300).r, 30);  // the dark background beside it
    EXPECT_FLOAT_EQ(d.bgImg->color.a, 1);
    // A tap on the picture reaches the control, not the dialog's background.
    auto& in = engine::InputSystem::of(world());
    // The raycaster lets the dialog's background compete for the tap. Without it the control would
    // win for want of a rival, and the test would prove nothing about the order.
    canvas->object().addComponent<engine::GraphicRaycaster>();
    auto& events = engine::SceneObject::create("EventSystem");
    events.addComponent<engine::EventSystem>();
    events.addComponent<engine::StandaloneInputModule>();
    t.frame();
    in.beginTouch(1, a);
    t.frame();
    in.endTouch(1, a);
    t.frame();
    // A short tap moves the size from 1.0 to the next step, 1.2, which shows that the press
    // arrived.
    EXPECT_FLOAT_EQ(e->btnA->CurrentScaleRatio(), 1.2f);
}

// The surface follows the dialog's visibility but is not destroyed: the same editor pointer stays
// valid throughout, and the panel returns within one frame instead of waiting 0.4 s again.
TEST_F(EditorDialogTest, HiddenUnderAnotherDialogTheSurfaceGoesAndComesBackWithIt) {
    auto& d = open();
    t.seconds(0.5);
    auto* e = editor();
    EXPECT_TRUE(e->panel->activeSelf());
    JournalDialog& top = DialogFixture::open("Other");
    t.frame();
    EXPECT_FALSE(d.object().activeSelf());
    EXPECT_FALSE(e->panel->activeSelf());
    top.OnCloseClicked(std::string());
    t.frame();
    EXPECT_TRUE(d.object().activeSelf());
    EXPECT_TRUE(e->panel->activeSelf());
}
