// The on-screen pad's layout: default columns by screen shape, sides, the three-button layout, opacity,
// scales, and a tap on a laid-out button reaching the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "input/pad/ControlLayoutManager.h"
#include "tests/input/InputRig.h"
#include "toolkit/MyImageController.h"
#include "toolkit/MyImageLoader.h"

using input::ControlLayoutManager;
using CLM = ControlLayoutManager;

namespace {

// Positions are screen fractions multiplied out in float, so exact equality would be too strict.
constexpr float kTol = 0.01f;  // pixels

// Call it before makeLayout: the default columns depend on the screen shape, and the layout is
// first applied in the frame that makeLayout runs.
void setScreen(testing_support::TestWorld& t, int w, int h) {
    t.world().application().info().screenWidth = w;
    t.world().application().info().screenHeight = h;
}

// Steps one frame so that the component has started and its positions can be read. The world holds
// the object, so the returned reference must not be used after t is gone.
CLM& makeLayout(testing_support::TestWorld& t) {
    auto& pad = engine::SceneObject::create("Game");
    auto& layout = pad.addComponent<CLM>();
    t.frame();
    return layout;
}

}  // namespace

// The square cases have a ratio of about 1.33; 1280x800, at 1.6, already counts as wide, and so
// does the portrait screen, whose width is less than its height.
TEST(ControlLayout, EmptyStoreTakesTheColumnOfTheScreenShape) {
    struct Case {
        int w, h;
        bool square;
    };
    const Case cases[] = {
        {2048, 1536, true},  {1280, 960, true},  {1366, 1024, true},
        {2340, 1080, false}, {1280, 800, false}, {1080, 2340, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // A new world for each case keeps the preference store empty, so that only defaults are
        // seen.
        testing_support::TestWorld t;
        setScreen(t, c.w, c.h);
        CLM& layout = makeLayout(t);
        float W = static_cast<float>(c.w), H = static_cast<float>(c.h);
        auto dpad = layout.Look(CLM::DPAD).centre(W, H);
        auto a = layout.Look(CLM::BTN_A).centre(W, H);
        // On 2048x1536 the square column puts the d-pad at 0.1409224 * 2048 = 288.6 pixels from
        // the left.
        EXPECT_NEAR(dpad.x, (c.square ? 0.1409224f : 0.105838f) * W, kTol);
        EXPECT_NEAR(dpad.y, (c.square ? 0.1879883f : 0.1881836f) * H, kTol);
        // A is measured from the right edge: on 2048 pixels, 0.3194363 * 2048 = 654.2, which puts
        // its centre at x = 1393.8.
        EXPECT_NEAR(W - a.x, (c.square ? 0.3194363f : 0.2399125f) * W, kTol);
        EXPECT_NEAR(a.y, (c.square ? 0.100293f : 0.1003906f) * H, kTol);
        // Six buttons: X sits on screen above A; the combination buttons are never shown.
        auto x = layout.Look(CLM::BTN_X).centre(W, H);
        EXPECT_LT(x.x, W);
        // Hidden in two ways at once: inactive, and with a centre beyond the right edge.
        for (auto c3 : {CLM::BTN_C1, CLM::BTN_C2, CLM::BTN_C3}) {
            EXPECT_FALSE(layout.Look(c3).active);
            EXPECT_GT(layout.Look(c3).centre(W, H).x, W);
        }
    }
}

TEST(ControlLayout, StoredSidesOffsetsAndLayouts) {
    testing_support::TestWorld t;
    setScreen(t, 1136, 640);
    CLM& layout = makeLayout(t);
    std::vector<int> told;
    // Set after makeLayout, so the list holds only the calls caused by the layouts applied below.
    layout.onButtonLayout = [&](int n) { told.push_back(n); };
    auto& prefs = t.world().prefs();

    // The d-pad on the right measures its x from the right edge; a button on the left from the left.
    prefs.setString("dpad_side", "R");
    prefs.setFloat("dpad_offset_x", 0.2f);
    prefs.setString("btn_b_side", "L");
    prefs.setFloat("btn_b_offset_x", 0.1f);
    prefs.setFloat("btn_b_offset_y", 0.3f);
    layout.ApplyControllerLayout();
    // 0.2 * 1136 = 227.2 pixels in from the right edge, so x = 908.8. B, on the left, lands at
    // 113.6, and its height is 0.3 * 640 = 192.
    EXPECT_NEAR(layout.Look(CLM::DPAD).centre(1136, 640).x, 1136 - 0.2f * 1136, kTol);
    EXPECT_NEAR(layout.Look(CLM::BTN_B).centre(1136, 640).x, 0.1f * 1136, kTol);
    EXPECT_NEAR(layout.Look(CLM::BTN_B).centre(1136, 640).y, 0.3f * 640, kTol);
    EXPECT_EQ(told, std::vector<int>{6});

    // Three buttons: X, Y, Z move off screen whatever is stored; the host hears 3 now and after 0.5 s.
    told.clear();
    prefs.setInt(CLM::KEY_BUTTON_LAYOUT, 3);
    // Half the width is mid-screen from either side, so X would be plainly visible if the stored
    // offset were still used.
    prefs.setFloat("btn_x_offset_x", 0.5f);
    layout.ApplyControllerLayout();
    for (auto c : {CLM::BTN_X, CLM::BTN_Y, CLM::BTN_Z})
        EXPECT_GT(layout.Look(c).centre(1136, 640).x, 1136);
    EXPECT_EQ(told, std::vector<int>{3});
    // 0.4 s is short of the delay and 0.4 + 0.2 = 0.6 s is past it, so the second call is pinned
    // between the two checks.
    t.seconds(0.4);
    EXPECT_EQ(told, std::vector<int>{3});
    t.seconds(0.2);
    EXPECT_EQ(told, (std::vector<int>{3, 3}));

    // A stored 4 selects the three-button pad without the delayed call.
    told.clear();
    prefs.setInt(CLM::KEY_BUTTON_LAYOUT, 4);
    layout.ApplyControllerLayout();
    EXPECT_GT(layout.Look(CLM::BTN_X).centre(1136, 640).x, 1136);
    // Twice the delay of the three-button case, so a late second call would show up in the list.
    t.seconds(1);
    EXPECT_EQ(told, std::vector<int>{4});
}

TEST(ControlLayout, OpacityAndScales) {
    testing_support::TestWorld t;
    setScreen(t, 1136, 640);
    CLM& layout = makeLayout(t);
    auto& prefs = t.world().prefs();
    // The modern style snaps the stick to eight directions; the arcade style does not.
    EXPECT_TRUE(controls::Controls::of(t.world()).Stick()->snap);
    prefs.setInt(CLM::KEY_CONTROLLER_STYLE, 1);
    layout.ApplyControllerLayout();
    EXPECT_FALSE(controls::Controls::of(t.world()).Stick()->snap);
    // Read after the change of style, so that the comparison below shows the effect of the opacity
    // alone.
    engine::Color startBefore = layout.Look(CLM::BTN_START).idleColor;
    prefs.setFloat(CLM::KEY_CONTROLLER_OPACITY, 0);
    prefs.setFloat("btn_a_scale", 1.5f);
    prefs.setFloat("btn_x_scale", 1.2f);
    prefs.setFloat("dpad_scale", 0.8f);
    layout.ApplyControllerLayout();
    // Walks the controls by enum value, so it depends on DPAD to BTN_C3 being consecutive. A
    // control added between them is expected to follow the opacity too.
    for (int c = CLM::DPAD; c <= CLM::BTN_C3; ++c) {
        EXPECT_EQ(layout.Look(static_cast<CLM::Control>(c)).idleColor.a, 0) << c;
        EXPECT_EQ(layout.Look(static_cast<CLM::Control>(c)).pressedColor.a, 0) << c;
    }
    EXPECT_EQ(layout.Knob().idleColor.a, 0);
    // Start does not follow the opacity, so it stays visible on a fully transparent pad.
    EXPECT_EQ(layout.Look(CLM::BTN_START).idleColor, startBefore);
    EXPECT_FLOAT_EQ(layout.Look(CLM::BTN_A).size.x, 1.5f * layout.bigButtonSize);
    // B has no stored scale and keeps the base size, which shows that A's 1.5 applies to A alone.
    EXPECT_FLOAT_EQ(layout.Look(CLM::BTN_B).size.x, layout.bigButtonSize);
    EXPECT_FLOAT_EQ(layout.Look(CLM::BTN_X).size.x, 1.2f * layout.smallButtonSize);
    EXPECT_FLOAT_EQ(layout.Look(CLM::DPAD).size.x, 0.8f * layout.dPadRingSize);
    // The knob has no key of its own here: dpad_scale shrinks ring and knob together, so their
    // proportion stays the same.
    EXPECT_FLOAT_EQ(layout.Knob().size.x, 0.8f * layout.dPadKnobSize);
}

TEST(ControlLayout, TapOnTheCentreOfAPressesA) {
    InputRig r;
    setScreen(r.t, 1136, 640);
    CLM& layout = makeLayout(r.t);
    auto a = layout.Look(CLM::BTN_A).centre(1136, 640);
    auto* picture = layout.object().findChild("Pad/BtnA")->getComponent<engine::Image>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->overrideSprite, nullptr);
    // The centre is in the same pixel coordinates as a touch, so it can be passed on unconverted.
    r.in().beginTouch(1, a);
    r.t.frame();
    EXPECT_EQ(r.down(), std::vector<int>{input::GameInputController::BTN_A});
    // The press is checked after one frame and the picture after a second, which leaves the
    // picture a frame to follow the input.
    r.t.frame();
    EXPECT_NE(picture->overrideSprite, nullptr);  // the pressed picture
    r.in().endTouch(1, a);
    r.t.frames(2);
    EXPECT_TRUE(r.down().empty());
    // Clearing the override brings the idle picture back, since the base sprite was not replaced.
    EXPECT_EQ(picture->overrideSprite, nullptr);
}

TEST(ControlLayout, TheRingShowsTheSnappedSlot) {
    InputRig r;
    setScreen(r.t, 1136, 640);
    CLM& layout = makeLayout(r.t);
    auto* ring = layout.object().findChild("Pad/DPad")->getComponent<engine::Image>();
    auto centre = layout.Look(CLM::DPAD).centre(1136, 640);
    // 30 pixels must stay outside the dead zone for this ring size, or no slot would be chosen.
    r.in().beginTouch(1, {centre.x + 30, centre.y});  // right: slot 2
    r.t.frames(2);
    ASSERT_NE(ring->overrideSprite, nullptr);
    // Kept for comparison, so the test needs no knowledge of which sprite belongs to which
    // direction.
    auto right = ring->overrideSprite;
    r.in().moveTouch(1, {centre.x, centre.y + 30});  // up: slot 0
    r.t.frames(2);
    EXPECT_NE(ring->overrideSprite, right);
    EXPECT_EQ(controls::Controls::of(r.t.world()).Stick()->slot, 0);
    r.in().endTouch(1, {centre.x, centre.y + 30});
    r.t.frames(2);
    EXPECT_EQ(ring->overrideSprite, nullptr);
}

TEST(ControlLayout, AFingerInTheDPadsDeadZonePressesNothingAndOutsideItItsDirection) {
    using GIC = input::GameInputController;
    // Distances are fractions of the ring's radius. The factors 0.9 and 1.1 straddle the dead
    // zone's edge, so the rows still fit if the constant changes moderately.
    const float inside = CLM::kDPadDeadZone * 0.9f, outside = CLM::kDPadDeadZone * 1.1f, arm = 0.6f;
    // Each axis gets 0.6 * 0.7071 = 0.424, which keeps the finger 0.6 radii from the centre, as in
    // the straight rows.
    const float diagonal = arm * 0.70710678f;
    struct Row {
        const char* name;
        float x, y;  // the finger's offset from the ring's centre, in radii (y upwards)
        std::vector<int> pressed;
        // Slots run clockwise from up in steps of 45 degrees: 0 is up, 2 right, 4 down and 6 left,
        // with the diagonals at the odd numbers. -1 means no direction.
        int slot;
    };
    // The rows just off the centre have a clear angle but too little distance, so they fail if a
    // direction is taken from the angle alone.
    const Row rows[] = {
        {"the centre", 0, 0, {}, -1},
        {"a hair down-left of the centre", -0.01f, -0.01f, {}, -1},
        {"just inside, to the right", inside, 0, {}, -1},
        {"just inside, down-left", -inside * 0.70710678f, -inside * 0.70710678f, {}, -1},
        {"just outside, to the right", outside, 0, {GIC::BTN_RIGHT}, 2},
        {"up", 0, arm, {GIC::BTN_UP}, 0},
        {"right", arm, 0, {GIC::BTN_RIGHT}, 2},
        {"down", 0, -arm, {GIC::BTN_DOWN}, 4},
        {"left", -arm, 0, {GIC::BTN_LEFT}, 6},
        {"up-right", diagonal, diagonal, {GIC::BTN_UP, GIC::BTN_RIGHT}, 1},
        {"down-right", diagonal, -diagonal, {GIC::BTN_DOWN, GIC::BTN_RIGHT}, 3},
        {"down-left", -diagonal, -diagonal, {GIC::BTN_DOWN, GIC::BTN_LEFT}, 5},
        {"up-left", -diagonal, diagonal, {GIC::BTN_UP, GIC::BTN_LEFT}, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        InputRig r;
        setScreen(r.t, 1136, 640);
        CLM& layout = makeLayout(r.t);
        const auto centre = layout.Look(CLM::DPAD).centre(1136, 640);
        // Half the ring's width in pixels turns a row's offsets into a touch position: with a
        // radius of 100, an offset of 0.6 would be 60 pixels.
        const float radius = layout.Look(CLM::DPAD).pixelSize(640).x / 2;
        r.in().beginTouch(1, {centre.x + row.x * radius, centre.y + row.y * radius});
        r.t.frame();
        const auto* stick = controls::Controls::of(r.t.world()).Stick();
        // Holds for the dead zone rows too: the stick has the finger even while it reports no
        // direction.
        ASSERT_TRUE(stick && stick->pressed);
        std::vector<int> pressed = r.down();
        // Both lists are sorted because a diagonal presses two buttons and their order carries no
        // meaning.
        std::sort(pressed.begin(), pressed.end());
        std::vector<int> expected = row.pressed;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(pressed, expected);
        EXPECT_EQ(stick->slot, row.slot);
    }
}

// The skin loader and the image controller of the app core, over the pictures the build draws.
TEST(ControlLayout, ThePadWearsTheStyleOfTheSkinLists) {
    InputRig r;
    setScreen(r.t, 1136, 640);
    auto& core = r.controller->object();
    core.addComponent<MyClasses::MyImageLoader>().m_IsSplash = true;
    auto& holder = core.addComponent<MyClasses::MyImageController>();
    // Asserted rather than expected, because the checks below index up to slot 28 and would read
    // past the end of a shorter list.
    ASSERT_EQ(holder.m_ListSpriteModern.size(), 29u);
    ASSERT_EQ(holder.m_ListSpriteArcade.size(), 29u);
    ASSERT_EQ(holder.m_ListSpriteJoy.size(), 2u);
    // Made after the image controller, so that the skins are there when the layout is first
    // applied.
    CLM& layout = makeLayout(r.t);
    const auto& modern = holder.m_ListSpriteModern;
    const auto& arcade = holder.m_ListSpriteArcade;

    // Modern: the d-pad ring and every button from list slots 0, 9.. in pairs; the knob has no picture.
    EXPECT_EQ(layout.IdlePicture(CLM::DPAD), modern[0]);
    // From slot 9 on, a button takes an idle and a pressed picture: A has 9 and 10, Z 19 and 20,
    // Start 21 and 22. C3 ends the list with 27 and 28.
    EXPECT_EQ(layout.IdlePicture(CLM::BTN_A), modern[9]);
    EXPECT_EQ(layout.PressedPicture(CLM::BTN_A), modern[10]);
    EXPECT_EQ(layout.IdlePicture(CLM::BTN_Z), modern[19]);
    EXPECT_EQ(layout.IdlePicture(CLM::BTN_START), modern[21]);
    EXPECT_EQ(layout.PressedPicture(CLM::BTN_C3), modern[28]);
    EXPECT_EQ(layout.KnobPicture(), nullptr);
    auto* ring = layout.object().findChild("Pad/DPad")->getComponent<engine::Image>();
    EXPECT_EQ(ring->sprite, modern[0]);
    // Held down-left the ring shows dPad_Down_Left (list slot 7).
    auto centre = layout.Look(CLM::DPAD).centre(1136, 640);
    r.in().beginTouch(1, {centre.x - 30, centre.y - 30});
    r.t.frames(2);
    // List slots are not stick slots: down-left is slot 5 on the stick but picture 7 in the list.
    EXPECT_EQ(ring->overrideSprite, modern[7]);
    r.in().endTouch(1, {centre.x - 30, centre.y - 30});
    r.t.frames(2);

    // Arcade: the stick's own ring and knob, and the arcade buttons.
    r.t.world().prefs().setInt(CLM::KEY_CONTROLLER_STYLE, 1);
    layout.ApplyControllerLayout();
    // Ring and knob come from the separate joystick list, while the buttons keep the same slot
    // numbers in the arcade list.
    EXPECT_EQ(layout.IdlePicture(CLM::DPAD), holder.m_ListSpriteJoy[0]);
    EXPECT_EQ(layout.KnobPicture(), holder.m_ListSpriteJoy[1]);
    EXPECT_EQ(layout.IdlePicture(CLM::BTN_A), arcade[9]);
    EXPECT_EQ(layout.PressedPicture(CLM::BTN_START), arcade[22]);
    EXPECT_TRUE(layout.object().findChild("Pad/DPadKnob")->activeSelf());

    // A style the editor never stores wears the modern pictures.
    r.t.world().prefs().setInt(CLM::KEY_CONTROLLER_STYLE, 7);
    layout.ApplyControllerLayout();
    EXPECT_EQ(layout.IdlePicture(CLM::BTN_A), modern[9]);
}

TEST(ControlLayout, WithoutSkinsThePadIsDrawnPlain) {
    testing_support::TestWorld t;
    setScreen(t, 1136, 640);
    CLM& layout = makeLayout(t);
    // No image controller exists in this world, so both states of these controls must get a
    // picture from elsewhere instead of null.
    for (int c = CLM::DPAD; c <= CLM::BTN_START; ++c) {
        EXPECT_NE(layout.IdlePicture(static_cast<CLM::Control>(c)), nullptr) << c;
        EXPECT_NE(layout.PressedPicture(static_cast<CLM::Control>(c)), nullptr) << c;
    }
}
