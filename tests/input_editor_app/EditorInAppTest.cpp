// The layout editor in the running app: the main menu lends it a layout manager without a pad, the play
// scene has its own; what is confirmed is where the play scene's next layout puts the controls.
#include <array>

#include "app/DialogOpener.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Image.h"
#include "input/editor/AdvancedControlEditor.h"
#include "input/editor/DialogAdvancedControlSettings.h"
#include "input/pad/ControlLayoutManager.h"
#include "platform/controls/Controls.h"
#include "tests/play/PlayFixture.h"

namespace {

using CLM = input::ControlLayoutManager;
using input::DialogAdvancedControlSettings;

constexpr const char* kDialog = "Templates/Dialogs/DialogAdvancedControlSettings";

// Three helpers make one chain: open() brings up the dialog, rearrange() returns an array filled
// in the order of the editor's Controls(), and expectPlacedAt() reads that array with the Control
// value as index. The check therefore holds only while Controls() keeps the enum's order.
class EditorInApp : public play_test::PlayFixture {
  public:
    DialogAdvancedControlSettings& open() {
        auto* opener = world().findObjectOfType<app::DialogOpener>();
        EXPECT_NE(opener, nullptr);
        auto* dialog = dynamic_cast<DialogAdvancedControlSettings*>(opener->OpenDialog(kDialog, ""));
        EXPECT_NE(dialog, nullptr);
        t.seconds(0.5);
        return *dialog;
    }
    // Looks the editor up on each call instead of keeping a pointer, because confirming the dialog
    // removes it. Call it only while the dialog is open.
    input::AdvancedControlEditor& editor() {
        return *world().findObjectOfType<input::AdvancedControlEditor>();
    }
    // Moves the controls about and answers where each one was left, on screen.
    std::array<engine::Vector2, 7> rearrange() {
        auto& e = editor();
        // Shifts the local position, so the offsets are in the parent's units and not pixels; that
        // is why the result goes through WorldToScreen before it is compared.
        auto move = [&](input::ButtonDragger& d, float dx, float dy) {
            d.object().localPosition.x += dx;
            d.object().localPosition.y += dy;
        };
        move(*e.btnA, -0.4f, 0.9f);
        move(*e.dPad, 0.6f, 0.3f);
        // A size step and a side switch join the plain moves, so the confirmed layout has to carry
        // more than dragged positions. Both come before the positions are read, so the array
        // already includes their effect.
        e.btnZ->SwitchToNextSize();
        e.SwitchSide();
        t.frame();
        std::array<engine::Vector2, 7> left;
        auto controls = e.Controls();
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = e.WorldToScreen(controls[i]->object().position());
        return left;
    }
    // Fetches the layout manager of the scene now running, which after a scene change is not the
    // one the editor borrowed. Each centre is worked out for the current screen size and may
    // differ by one pixel on each axis.
    void expectPlacedAt(const std::array<engine::Vector2, 7>& left) {
        auto* layout = world().findObjectOfType<CLM>();
        ASSERT_NE(layout, nullptr);
        auto& info = world().application().info();
        float W = static_cast<float>(info.screenWidth), H = static_cast<float>(info.screenHeight);
        for (int c = CLM::DPAD; c <= CLM::BTN_Z; ++c) {
            SCOPED_TRACE(CLM::KeyOf(static_cast<CLM::Control>(c)));
            auto placed = layout->Look(static_cast<CLM::Control>(c)).centre(W, H);
            EXPECT_NEAR(placed.x, left[static_cast<size_t>(c)].x, 1.0f);
            EXPECT_NEAR(placed.y, left[static_cast<size_t>(c)].y, 1.0f);
        }
    }
};

}  // namespace

TEST_F(EditorInApp, FromTheMainMenuTheConfirmedLayoutIsWhereThePlaySceneDrawsIt) {
    world().loadScene(composition::SceneNames().front());
    ASSERT_TRUE(runUntilScene("MainMenu"));
    t.seconds(1);
    // The menu's layout manager lends defaults and pictures only.
    auto* menuLayout = world().findObjectOfType<CLM>();
    ASSERT_NE(menuLayout, nullptr);
    EXPECT_FALSE(menuLayout->withPad);
    EXPECT_EQ(menuLayout->object().findChild("Pad"), nullptr);
    EXPECT_TRUE(controls::Controls::of(world()).TouchButtons().empty());

    auto& dialog = open();
    EXPECT_FLOAT_EQ(dialog.bgImg->color.a, 1);
    EXPECT_EQ(editor().controlLayoutManager.get(), menuLayout);
    EXPECT_TRUE(editor().panel->activeSelf());
    EXPECT_NE(editor().btnASprite->sprite, nullptr);
    // The positions have to be taken before the confirmation, since no editor is left to ask
    // afterwards.
    auto left = rearrange();
    dialog.OnConfirmButtonPressed();
    t.seconds(1);
    EXPECT_EQ(world().findObjectOfType<input::AdvancedControlEditor>(), nullptr);

    world().container().resolve<app::GameManager>().SetModePlay(app::PlayingMode::Single);
    world().container().resolve<app::ISceneController>().ChangeScene("Game");
    ASSERT_TRUE(runUntilScene("Game"));
    t.seconds(1);
    expectPlacedAt(left);
}

TEST_F(EditorInApp, FromPlayTheNextResumeTakesTheConfirmedLayout) {
    enterGame();
    auto& dialog = open();
    // Over a running game the background lets the picture through at 0.8, while from the main menu
    // it is fully opaque.
    EXPECT_FLOAT_EQ(dialog.bgImg->color.a, 0.8f);
    EXPECT_EQ(editor().controlLayoutManager.get(), world().findObjectOfType<CLM>());
    // Goes to the opacity page and back first, so the layout is edited after a page change; the
    // background is off on the opacity page.
    dialog.OpenOpacityEditorUI();
    EXPECT_FALSE(dialog.bgImg->enabled());
    dialog.OpenControlLayoutEditorUI();
    auto left = rearrange();
    dialog.OnConfirmButtonPressed();
    t.seconds(1);
    // Calls the layout step directly in the same scene, so the new places must show without
    // loading the scene again.
    scene->ApplyControllerLayout();
    expectPlacedAt(left);
}
