// Devices over the engine's raw controllers and touches: profiles, generic controls, the active device,
// held and went-down, and the on-screen buttons and stick.
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "platform/controls/Controls.h"
#include "tests/support/TestWorld.h"

namespace {

using controls::ControlType;
using controls::InputDevice;

// GoogleTest builds a new fixture for each test, so devices, touches and switches set in one test
// are gone in the next. Input given through input shows in controls once t.frame() has run.
class ControlsTest : public testing::Test {
  public:
    ControlsTest() : controls(controls::Controls::of(t.world())), input(engine::InputSystem::of(t.world())) {}

    // Has to stay above the two references: members are initialised in declaration order, and both
    // are bound from t.world().
    testing_support::TestWorld t;
    controls::Controls& controls;
    engine::InputSystem& input;
};

TEST_F(ControlsTest, StandardLayoutHasNamedControlsAndBecomesActiveWhenItArrives) {
    EXPECT_EQ(controls.ActiveDevice(), nullptr);
    EXPECT_EQ(controls.ActiveDeviceName(), "None");
    // The two numbers are the button and axis counts, here 17 and 6. No button is pressed before
    // the check, so arriving is enough to become the active device.
    input.connectController(7, "Script Pad", 17, 6);
    t.frame();
    const InputDevice* pad = controls.ActiveDevice();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->name(), "Script Pad");
    EXPECT_TRUE(pad->isKnown());
    EXPECT_FALSE(pad->isTouch());

    struct Case {
        int raw;
        ControlType type;
    };
    // Each raw button is kept down for two frames and then let go. WasPressed may hold only in the
    // first of them, while IsPressed holds in both.
    for (Case c :
         {Case{0, ControlType::Action1}, Case{1, ControlType::Action2}, Case{2, ControlType::Action3},
          Case{3, ControlType::Action4}, Case{4, ControlType::LeftBumper}, Case{5, ControlType::RightBumper},
          Case{6, ControlType::LeftTrigger}, Case{7, ControlType::RightTrigger}, Case{9, ControlType::Start},
          Case{12, ControlType::DPadUp}}) {
        SCOPED_TRACE(c.raw);
        input.setControllerButton(7, c.raw, true);
        t.frame();
        EXPECT_TRUE(pad->IsPressed(c.type));
        EXPECT_TRUE(pad->WasPressed(c.type));
        t.frame();
        EXPECT_TRUE(pad->IsPressed(c.type));
        EXPECT_FALSE(pad->WasPressed(c.type));
        input.setControllerButton(7, c.raw, false);
        t.frame();
        EXPECT_FALSE(pad->IsPressed(c.type));
    }
    // The stick's y points up (the raw layout's points down); the d-pad wins while held.
    input.setControllerAxis(7, 0, 0.5f);
    input.setControllerAxis(7, 1, -0.75f);
    t.frame();
    EXPECT_FLOAT_EQ(pad->Direction().x, 0.5f);
    EXPECT_FLOAT_EQ(pad->Direction().y, 0.75f);
    // Raw button 13 is d-pad down. The axes still stand at 0.5 and -0.75, so reading exactly (0,
    // -1) shows that the d-pad replaces the stick and is not added to it.
    input.setControllerButton(7, 13, true);
    t.frame();
    EXPECT_FLOAT_EQ(pad->Direction().x, 0);
    EXPECT_FLOAT_EQ(pad->Direction().y, -1);
    // The numbers behind the enum are part of the contract, since controls can also be looked up
    // by number, as GetControl(402) does in the next test.
    EXPECT_EQ(static_cast<int>(ControlType::Action1), 19);
    EXPECT_EQ(static_cast<int>(ControlType::Button0), 500);
}

TEST_F(ControlsTest, DeviceWithoutLayoutIsUnknownWithGenericButtonsAndAxes) {
    // The last argument says that the controller has no standard layout. Its own name is then not
    // passed on, and the device reads as "Unknown Device".
    input.connectController(3, "Old Stick 2000", 4, 3, false);
    t.frame();
    const InputDevice* stick = controls.ActiveDevice();
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->name(), "Unknown Device");
    EXPECT_FALSE(stick->isKnown());
    // 4 buttons plus 3 axes make 7 controls, buttons first, so index 4 is the first axis.
    ASSERT_EQ(stick->controls().size(), 7u);
    EXPECT_EQ(stick->controls()[0].type(), ControlType::Button0);
    EXPECT_EQ(stick->controls()[4].handle(), "Analog 0");
    EXPECT_EQ(stick->GetControl(ControlType::Action1), nullptr);
    // An axis reports itself active once it moved.
    EXPECT_FALSE(stick->GetControl(402)->reportsActive());
    // Axis 2 is control 402, as the axes count up from 400.
    input.setControllerAxis(3, 2, 0.3f);
    input.setControllerButton(3, 1, true);
    t.frame();
    EXPECT_TRUE(stick->GetControl(402)->reportsActive());
    EXPECT_FLOAT_EQ(stick->GetControl(402)->value(), 0.3f);
    EXPECT_TRUE(stick->IsPressed(controls::genericButton(1)));
    EXPECT_EQ(stick->Direction().x, 0);
}

// Every change of device gets its own frame, because the order of use is what decides here.
// Nothing is let go in between: Pad One's button is still down when the touch takes over, so it is
// a new press that counts and not a held one.
TEST_F(ControlsTest, ActiveDeviceIsTheLastUsedAndHandsOverWhenItGoes) {
    input.connectController(1, "Pad One", 17, 6);
    t.frame();
    input.connectController(2, "Pad Two", 17, 6);
    t.frame();
    EXPECT_EQ(controls.ActiveDeviceName(), "Pad Two");
    input.setControllerButton(1, 0, true);
    t.frame();
    EXPECT_EQ(controls.ActiveDeviceName(), "Pad One");
    input.beginTouch(0, {10, 10});
    t.frame();
    EXPECT_EQ(controls.ActiveDeviceName(), "Touch Input Device");
    EXPECT_TRUE(controls.ActiveDevice()->isTouch());
    input.setControllerButton(2, 0, true);
    t.frame();
    EXPECT_EQ(controls.ActiveDeviceName(), "Pad Two");
    // The active one goes: the one used most recently before it takes over (the touch screen here).
    input.disconnectController(2);
    t.frame();
    EXPECT_EQ(controls.ActiveDeviceName(), "Touch Input Device");
    // Pad One is not the active device at this point, so its going changes nothing.
    input.disconnectController(1);
    t.frame();
    EXPECT_EQ(controls.ActiveDeviceName(), "Touch Input Device");
}

// Unlike in the test above, the touch screen was never touched here, so it does not take over and
// the name falls back to "None".
TEST_F(ControlsTest, ControllerGoingAwayWithNothingElseUsedLeavesNone) {
    input.connectController(1, "Pad One", 17, 6);
    t.frame();
    input.disconnectController(1);
    t.frame();
    EXPECT_EQ(controls.ActiveDevice(), nullptr);
    EXPECT_EQ(controls.ActiveDeviceName(), "None");
}

TEST_F(ControlsTest, TouchButtonsHoldWhileAFingerIsOnTheirArea) {
    // The areas are x, y, width, height: the first button covers x 0 to 100, the second x 200 to
    // 300. The touches at x 50 and x 250 fall in the middle of one each.
    controls.SetTouchButton(ControlType::Action1, {0, 0, 100, 100});
    controls.SetTouchButton(ControlType::Action5, {200, 0, 100, 100});
    const InputDevice& touch = controls.TouchDevice();
    input.beginTouch(4, {50, 50});
    t.frame();
    EXPECT_TRUE(touch.IsPressed(ControlType::Action1));
    EXPECT_TRUE(touch.WasPressed(ControlType::Action1));
    // Buttons are listed in the order they were set, and each keeps the id of the finger that
    // holds it.
    EXPECT_EQ(controls.TouchButtons()[0].finger, 4);
    EXPECT_FALSE(touch.IsPressed(ControlType::Action5));
    // Sliding onto the other button moves the press.
    input.moveTouch(4, {250, 50});
    t.frame();
    EXPECT_FALSE(touch.IsPressed(ControlType::Action1));
    EXPECT_TRUE(touch.IsPressed(ControlType::Action5));
    input.endTouch(4, {250, 50});
    t.frame();
    EXPECT_FALSE(touch.IsPressed(ControlType::Action5));

    // With the global switch off nothing reads pressed; show-on-touch switches it on at a touch.
    controls.SetControlsEnabled(false);
    input.beginTouch(5, {50, 50});
    t.frame();
    EXPECT_FALSE(touch.IsPressed(ControlType::Action1));
    // This finger has to go before the flag is set, so that the switching on below comes from a
    // new touch. The frame that sees finger 6 both enables the controls and reads the press.
    input.endTouch(5, {50, 50});
    t.frame();
    controls.enableControlsOnTouch = true;
    input.beginTouch(6, {50, 50});
    t.frame();
    EXPECT_TRUE(controls.ControlsEnabled());
    EXPECT_TRUE(touch.IsPressed(ControlType::Action1));
}

TEST_F(ControlsTest, StickFollowsTheFingerThatBeganOnItClampedToOne) {
    EXPECT_EQ(controls.Stick(), nullptr);
    // The stick's centre is (100, 100) and its radius 50. A finger at (125, 100) is 25 to the
    // right, and 25 / 50 gives 0.5.
    controls.SetTouchStick({0, 0, 200, 200}, 50);
    ASSERT_NE(controls.Stick(), nullptr);
    // Finger 1 stays down for the rest of the test, so the stick has to tell its own finger by
    // where the touch began.
    input.beginTouch(1, {300, 300});  // outside: not the stick's
    t.frame();
    EXPECT_FALSE(controls.Stick()->pressed);
    input.beginTouch(2, {125, 100});
    t.frame();
    EXPECT_TRUE(controls.Stick()->pressed);
    EXPECT_FLOAT_EQ(controls.Stick()->direction.x, 0.5f);
    EXPECT_FLOAT_EQ(controls.Stick()->direction.y, 0);
    // Leaving the area keeps the stick; the direction is at most 1 long.
    input.moveTouch(2, {100, 400});
    t.frame();
    EXPECT_TRUE(controls.Stick()->pressed);
    EXPECT_FLOAT_EQ(controls.Stick()->direction.y, 1);
    input.endTouch(2, {100, 400});
    t.frame();
    EXPECT_FALSE(controls.Stick()->pressed);
    EXPECT_FLOAT_EQ(controls.Stick()->direction.y, 0);
}

TEST(ControlTypeNames, NamesAsTheSettingsStoreThem) {
    EXPECT_EQ(controls::controlTypeName(ControlType::LeftBumper), "LeftBumper");
    EXPECT_EQ(controls::controlTypeName(ControlType::Action3), "Action3");
    // The type name has no space, while the handle of an axis does ("Analog 0").
    EXPECT_EQ(controls::controlTypeName(controls::analog(3)), "Analog3");
    // A number outside the enum gives an empty name and no error.
    EXPECT_EQ(controls::controlTypeName(static_cast<ControlType>(999)), "");
}

}  // namespace

// Angles run clockwise from straight up. Each of the 8 slots is 45 degrees wide around a multiple
// of 45 and includes its lower edge: (22.5 + 22.5) / 45 is 1, while 22.4 still falls below it.
// 337.5 comes to 8, which wraps to slot 0. Diagonals are (1, 1) and not scaled to length 1.
TEST(TouchStickSnap, AnglesBySlotAndDirection) {
    struct Case {
        float angle;
        int slot;
        engine::Vector2 direction;
    };
    const Case cases[] = {
        {0, 0, {0, 1}},    {22.4f, 0, {0, 1}},  {22.5f, 1, {1, 1}},   {67.5f, 2, {1, 0}},
        {180, 4, {0, -1}}, {337.5f, 0, {0, 1}}, {292.5f, 7, {-1, 1}}, {-10, 0, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(controls::TouchStick::SnapSlot(c.angle), c.slot);
        EXPECT_EQ(controls::TouchStick::SlotDirection(c.slot).x, c.direction.x);
        EXPECT_EQ(controls::TouchStick::SlotDirection(c.slot).y, c.direction.y);
    }
}

TEST_F(ControlsTest, SnappingStickReportsTheSlotDirectionAndFreeStickTheVector) {
    controls.SetTouchStick({0, 0, 200, 200}, 50);
    controls.SetTouchStickSnap(true);
    input.beginTouch(1, {130, 130});  // up and right
    t.frame();
    EXPECT_EQ(controls.Stick()->slot, 1);
    EXPECT_FLOAT_EQ(controls.Stick()->direction.x, 1);
    EXPECT_FLOAT_EQ(controls.Stick()->direction.y, 1);
    // The finger stays where it is, so the next frame alone turns the same touch into the free
    // vector: 30 / 50 = 0.6, with -1 as the slot when nothing snaps.
    controls.SetTouchStickSnap(false);
    t.frame();
    EXPECT_EQ(controls.Stick()->slot, -1);
    EXPECT_FLOAT_EQ(controls.Stick()->direction.x, 0.6f);
}
