// The input controller: directions, touch buttons, START and the pause, the input mode, the remapping
// as the game sees it, the change callback and the touch-remap table.
#include <gmock/gmock.h>

#include "app/GameConfigs.h"
#include "input/runtime/GameSettings.h"
#include "tests/input/InputRig.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using GIC = input::GameInputController;
using controls::ControlType;

// Drives the input controller one frame at a time and compares what it publishes: the buttons set
// in player 1's array, the arrays the change callback recorded and the count of player-action
// reports. A test sets raw device, touch or file state first and then steps a frame, because the
// controller turns that state into buttons during the frame. Tables build a new rig for each row
// so that no held key or record carries over. down() lists buttons by rising index, so expected
// lists must be in that order too. Remap tests write the mapping file and then switch the
// controller off and on to load it.
std::vector<int> v(std::initializer_list<int> list) {
    return list;
}

// The vertical axis must pass 0.2 in size and the horizontal one 0.15, both strictly. Once the
// vertical axis counts, the horizontal one must pass 0.3 instead: (0.3, 0.21) gives UP alone and
// (0.31, 0.21) gives UP and RIGHT. With y at exactly 0.2 the vertical does not count, so -0.16 is
// enough for LEFT.
TEST(GameInputDirections, StickThresholdsByTable) {
    struct Case {
        float x, y;
        std::vector<int> want;
    };
    const Case cases[] = {
        {-0.2f, 0.1f, v({GIC::BTN_LEFT})},
        {-0.2f, 0.25f, v({GIC::BTN_UP})},  // the horizontal threshold rises to 0.3
        {-0.15f, 0, v({})},                // exactly at the threshold: nothing
        {-0.16f, 0.2f, v({GIC::BTN_LEFT})},
        {0.16f, -0.2f, v({GIC::BTN_RIGHT})},
        {0.3f, 0.21f, v({GIC::BTN_UP})},
        {0.31f, 0.21f, v({GIC::BTN_UP, GIC::BTN_RIGHT})},
        {0, 0.2f, v({})},
        {0, -0.21f, v({GIC::BTN_DOWN})},
        {-0.9f, -0.9f, v({GIC::BTN_DOWN, GIC::BTN_LEFT})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        InputRig r;
        // Steps a frame of its own, so the pad is already the current device when the stick moves.
        r.connectPad();
        r.stick(c.x, c.y);
        r.t.frame();
        EXPECT_EQ(r.down(), c.want);
        // One frame was stepped with the stick out, so a pressed direction reports activity once
        // and a stick inside the thresholds reports none.
        EXPECT_EQ(r.report.count, c.want.empty() ? 0 : 1);
    }
}

// The stick stays at rest here, so LEFT can come from the d-pad button alone.
TEST(GameInputDirections, DPadIsTheDeviceDirectionToo) {
    InputRig r;
    r.connectPad();
    r.button(14, true);  // d-pad left
    r.t.frame();
    EXPECT_EQ(r.down(), v({GIC::BTN_LEFT}));
}

TEST(GameInputDirections, InvertedYTurnsTheDeviceButNeverTheTouchStick) {
    InputRig r;
    r.connectPad();
    // The flag sits on the record of the connected pad, so it can be set only once that pad has
    // become the current controller.
    r.config().CurrentController()->IsReverseY = true;
    r.stick(0, 0.9f);
    r.t.frame();
    EXPECT_EQ(r.down(), v({GIC::BTN_DOWN}));

    // Back to touch: the play scene turns the touch controls on; the stick is pushed up.
    r.stick(0, 0);
    r.in().disconnectController(InputRig::kPad);
    r.t.frame();
    // Losing the pad leaves the on-screen controls off, so without this line the touch stick would
    // read nothing.
    r.controls().SetControlsEnabled(true);
    r.controls().SetTouchStick({0, 0, 200, 200}, 100);
    r.in().beginTouch(1, {100, 100});
    // The finger is seen at its starting point first; the move then takes it 90 upwards from
    // there.
    r.t.frame();
    r.in().moveTouch(1, {100, 190});
    r.t.frame();
    // The flag is still set on the current record, which proves that UP below comes from the touch
    // stick ignoring it and not from the flag having been lost.
    EXPECT_TRUE(r.config().CurrentController()->IsReverseY);
    EXPECT_EQ(r.down(), v({GIC::BTN_UP}));
}

// An unknown device must pass 0.2 on axis 0 and 0.33 on axis 1, strictly. A positive axis 1 is UP
// here, while the standard pad's raw axis 1 is positive downwards, which is why the rig's stick()
// negates y.
TEST(GameInputDirections, GenericAxesOfAnUnknownDeviceAreStrict) {
    struct Case {
        int axis;
        float value;
        std::vector<int> want;
    };
    const Case cases[] = {
        {0, -0.2f, v({})}, {0, -0.21f, v({GIC::BTN_LEFT})}, {0, 0.21f, v({GIC::BTN_RIGHT})},
        {1, 0.33f, v({})}, {1, 0.34f, v({GIC::BTN_UP})},    {1, -0.34f, v({GIC::BTN_DOWN})},
        {4, 0.9f, v({})},  // only the older system reads axes 4 to 7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.axis << " " << c.value);
        InputRig r;
        r.in().connectController(3, "Some Joystick", 8, 8, false);
        r.t.frame();
        r.in().setControllerAxis(3, c.axis, c.value);
        r.t.frame();
        // Confirms that the row really took the path for unknown devices; a recognised name would
        // bring another axis table.
        EXPECT_EQ(r.config().currentControllerName(), "Unknown Device");
        EXPECT_EQ(r.down(), c.want);
    }
}

// On this system axis 1 is turned round: 0.34 gives DOWN, where the test above gets UP from the
// same value. Axes 4 to 7 each stand for one direction, going clockwise from UP, and 0.1 is
// already enough for them.
TEST(GameInputDirections, OlderSystemOfTheOtherPlatformReadsItsOwnAxisTable) {
    struct Case {
        int axis;
        float value;
        std::vector<int> want;
    };
    const Case cases[] = {
        {1, 0.34f, v({GIC::BTN_DOWN})}, {1, -0.34f, v({GIC::BTN_UP})}, {4, 0.1f, v({GIC::BTN_UP})},
        {5, 0.1f, v({GIC::BTN_RIGHT})}, {6, 0.1f, v({GIC::BTN_DOWN})}, {7, 0.1f, v({GIC::BTN_LEFT})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        InputRig r;
        // Must be set before the device connects, so that the frames which read the device already
        // see this system.
        r.controls().operatingSystem = "ios 10.3";
        r.in().connectController(3, "Some Joystick", 8, 8, false);
        r.t.frame();
        r.in().setControllerAxis(3, c.axis, c.value);
        r.t.frame();
        EXPECT_EQ(r.down(), c.want);
    }
}

// Six controls map to one console button each and RightTrigger to REWIND, while Action5, Action6
// and Action7 press two at once: one finger on Action5 sets both B and C.
TEST(GameInputTouch, ButtonsAndCombinationsByTable) {
    struct Case {
        ControlType control;
        std::vector<int> want;
    };
    const Case cases[] = {
        {ControlType::Action1, v({GIC::BTN_A})},
        {ControlType::Action2, v({GIC::BTN_B})},
        {ControlType::Action3, v({GIC::BTN_C})},
        {ControlType::LeftBumper, v({GIC::BTN_X})},
        {ControlType::RightBumper, v({GIC::BTN_Y})},
        {ControlType::LeftTrigger, v({GIC::BTN_Z})},
        {ControlType::RightTrigger, v({GIC::BTN_REWIND})},
        {ControlType::Action5, v({GIC::BTN_B, GIC::BTN_C})},
        {ControlType::Action6, v({GIC::BTN_A, GIC::BTN_B})},
        {ControlType::Action7, v({GIC::BTN_A, GIC::BTN_C})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(controls::controlTypeName(c.control));
        InputRig r;
        r.controls().SetTouchButton(c.control, {0, 0, 100, 100});
        r.in().beginTouch(1, {50, 50});
        r.t.frame();
        EXPECT_EQ(r.down(), c.want);
        r.t.frames(5);
        EXPECT_EQ(r.down(), c.want);  // held as long as the finger stays
        // Touch input belongs to player 1; the second player's array must stay all zero.
        EXPECT_EQ(r.player2(), InputRig::Keys{});
    }
}

// The two outputs run at different rates. The change callback fires only when the array differs
// from the last one reported, so 30 held frames give one call and the release another. The
// activity report fires on each frame with a key down, so it reaches 30 and the 30 idle frames add
// nothing.
TEST(GameInputTouch, HeldButtonReportsOneChangeOnDownAndOneOnUp) {
    InputRig r;
    r.controls().SetTouchButton(ControlType::Action1, {0, 0, 100, 100});
    r.in().beginTouch(1, {50, 50});
    r.t.frames(30);
    r.in().endTouch(1, {50, 50});
    r.t.frames(30);
    // An ASSERT, because the lines below index the vector and must not run when it is shorter.
    ASSERT_EQ(r.changes.size(), 2u);
    EXPECT_EQ(r.changes[0][GIC::BTN_A], 1);
    EXPECT_EQ(r.changes[1], InputRig::Keys{});
    EXPECT_EQ(r.report.count, 30);
}

TEST(GameInputTouch, StartIsAOneFramePulseOnlyWhenInteractable) {
    for (bool interactable : {true, false}) {
        SCOPED_TRACE(interactable);
        InputRig r;
        // Set after the rig is built and before the touch begins, so that the frame which handles
        // the touch reads this value.
        app::GameConfigs::isInteractableStart() = interactable;
        r.controls().SetTouchButton(ControlType::Action4, {0, 0, 100, 100});
        r.in().beginTouch(1, {50, 50});
        r.t.frame();
        EXPECT_EQ(r.down(), interactable ? v({GIC::BTN_START}) : v({}));
        EXPECT_EQ(r.report.count, interactable ? 1 : 0);
        // The finger is still down in this second frame, yet START is gone: the touch button sends
        // it on the first frame only.
        r.t.frame();
        EXPECT_THAT(r.down(), IsEmpty());
        // The pulse costs two reports, one when START is set and one when it clears; a blocked
        // START never changes the array.
        EXPECT_EQ(r.changes.size(), interactable ? 2u : 0u);
        // Set back so that the false of the second pass does not reach later tests. The checks
        // above are EXPECTs, which go on after a failure, so this line is still reached.
        app::GameConfigs::isInteractableStart() = true;
    }
}

TEST(GameInputTouch, DisabledTouchControlsSetNothing) {
    InputRig r;
    r.controls().SetTouchButton(ControlType::Action1, {0, 0, 100, 100});
    // The button is placed and the finger lands on it, so the switch alone accounts for the empty
    // result.
    r.controls().SetControlsEnabled(false);
    r.in().beginTouch(1, {50, 50});
    r.t.frame();
    EXPECT_THAT(r.down(), IsEmpty());
}

TEST(GameInputCallback, WithoutCallbackTheLastReportStaysZero) {
    InputRig r(false);
    r.connectPad();
    r.button(InputRig::kA, true);
    r.t.frame();
    EXPECT_EQ(r.keys()[GIC::BTN_A], 1);
    // The last reported array is updated only along with a callback. Were it updated without one,
    // a callback registered later would find no difference and miss the key that is already held.
    EXPECT_EQ(r.controller->PreKeys(), InputRig::Keys{});
    // Registered later: the first frame reports the held key.
    std::vector<InputRig::Keys> seen;
    r.controller->SetCBInputHasChange([&] { seen.push_back(r.keys()); });
    r.t.frame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0][GIC::BTN_A], 1);
}

// With isEnableUpdate off the array is frozen: the release in the meantime neither clears A nor
// reaches the callback. The first frame after it is switched on again reads the pad afresh and
// drops the key.
TEST(GameInputCallback, PausedUpdateKeepsTheHeldKey) {
    InputRig r;
    r.connectPad();
    r.button(InputRig::kA, true);
    r.t.frame();
    r.controller->isEnableUpdate = false;
    r.button(InputRig::kA, false);
    r.t.frames(3);
    EXPECT_EQ(r.down(), v({GIC::BTN_A}));
    EXPECT_EQ(r.changes.size(), 1u);
    r.controller->isEnableUpdate = true;
    r.t.frame();
    EXPECT_THAT(r.down(), IsEmpty());
}

// START cannot be sent on the press, since the controller does not know yet whether the press will
// grow into the long one that opens the pause. It waits for the release and then sets START for a
// single frame.
TEST(GameInputStart, ShortPressGivesStartOnTheReleaseFrameOnly) {
    InputRig r;
    r.connectPad();
    r.playScene();
    r.button(InputRig::kStart, true);  // the pad's own Start: START in the shipped presets
    r.t.frame();
    EXPECT_THAT(r.down(), IsEmpty());
    r.t.seconds(0.3);
    EXPECT_THAT(r.down(), IsEmpty());
    r.button(InputRig::kStart, false);
    r.t.frame();
    EXPECT_EQ(r.down(), v({GIC::BTN_START}));
    r.t.frame();
    EXPECT_THAT(r.down(), IsEmpty());
    // START set and START cleared; the held frames before the release reported nothing.
    ASSERT_EQ(r.changes.size(), 2u);
}

// The raw trigger buttons kL2 and kR2 have no console button in the default mapping, so holding
// them for 45 frames leaves the array empty.
TEST(GameInputStart, ThePadsSelectIsRewindAndItsTriggersPressNothing) {
    InputRig r;
    r.connectPad();
    r.playScene();
    r.button(InputRig::kSelect, true);
    r.t.frame();
    EXPECT_EQ(r.down(), v({GIC::BTN_REWIND}));
    r.button(InputRig::kSelect, false);
    r.button(InputRig::kL2, true);
    r.button(InputRig::kR2, true);
    r.t.frames(45);
    EXPECT_THAT(r.down(), IsEmpty());
}

// The pause opens between 0.6 and 0.7 seconds of holding. After that the press is used up: holding
// for 2 more seconds does not open it again, and the release sends no START.
TEST(GameInputStart, LongPressOpensThePauseOnceAndNeverSendsStart) {
    InputRig r;
    r.connectPad();
    FakePlayScene& scene = r.playScene();
    r.button(InputRig::kStart, true);
    r.t.seconds(0.6);
    EXPECT_EQ(scene.settingClicks, 0);
    r.t.seconds(0.1);
    EXPECT_EQ(scene.settingClicks, 1);
    r.t.seconds(2);
    EXPECT_EQ(scene.settingClicks, 1);
    r.button(InputRig::kStart, false);
    r.t.frames(3);
    EXPECT_TRUE(r.changes.empty());
    // The release clears the timer, so the next press counts from zero.
    EXPECT_FLOAT_EQ(r.controller->MenuPressTime(0), 0);
}

TEST(GameInputStart, TwoKeysOnStartShareTheTimer) {
    InputRig r;
    // The names R2 and L2 in the file stand for the pad's Start and Select, as the two raw buttons
    // pressed below show, and not for the raw triggers kR2 and kL2.
    r.writeMapping(R"({"BTN_A":"A,NONE","BTN_START":"R2,L2"})");
    r.controller->setEnabled(false);
    r.controller->setEnabled(true);  // reloads the remapping
    r.connectPad();
    FakePlayScene& scene = r.playScene();
    r.button(InputRig::kStart, true);
    r.button(InputRig::kSelect, true);
    r.t.seconds(0.35);  // both add to the one timer
    // Each key was held for only 0.35 seconds, but the shared timer has counted about 0.7, which
    // is past the threshold.
    EXPECT_EQ(scene.settingClicks, 1);
    EXPECT_TRUE(r.changes.empty());
}

// No play scene is registered, so there is nothing to pause. The press still counts as a long one,
// and its release therefore sends no START either.
TEST(GameInputStart, OutsideTheGameNothingOpensAndNoStartIsSent) {
    InputRig r;
    r.connectPad();
    r.button(InputRig::kStart, true);
    r.t.seconds(1);
    const float reached = r.controller->MenuPressTime(0);
    EXPECT_GE(reached, GIC::BACK_MENU_PRESS_THRESHOLD);
    // The timer grows by whole frames and stops on the first one that reaches the threshold, so it
    // may end slightly above it; 0.05 leaves room for that last step.
    EXPECT_LT(reached, GIC::BACK_MENU_PRESS_THRESHOLD + 0.05f);
    r.t.seconds(1);  // held on: the timer stays where it stopped
    EXPECT_FLOAT_EQ(r.controller->MenuPressTime(0), reached);
    r.button(InputRig::kStart, false);
    r.t.frame();
    EXPECT_THAT(r.down(), IsEmpty());
    EXPECT_TRUE(r.changes.empty());
}

// The mode follows the device both ways but the on-screen controls do not: connecting a pad turns
// them off, and losing it leaves them off until other code turns them on.
TEST(GameInputMode, ControllerMakesItHandheldAndItsLossTouchWithTheControlsLeftOff) {
    InputRig r;
    EXPECT_EQ(GIC::currentInputMode(), GIC::InputMode::TOUCH);
    EXPECT_TRUE(r.controls().ControlsEnabled());
    r.connectPad();
    EXPECT_EQ(GIC::currentInputMode(), GIC::InputMode::HANDHELD);
    EXPECT_FALSE(r.controls().ControlsEnabled());
    // Turned on by someone else: off again the next frame while the controller drives.
    r.controls().SetControlsEnabled(true);
    r.t.frame();
    EXPECT_FALSE(r.controls().ControlsEnabled());
    EXPECT_EQ(r.config().currentControllerName(), "Script Pad");
    ASSERT_EQ(r.config().controllers().size(), 2u);
    // The entry for no device comes first in the list and the pad's record is added after it.
    EXPECT_EQ(r.config().controllers()[0].Name, "non-device");

    r.in().disconnectController(InputRig::kPad);
    r.t.frame();
    EXPECT_EQ(GIC::currentInputMode(), GIC::InputMode::TOUCH);
    EXPECT_FALSE(r.controls().ControlsEnabled());
    // The current record outlives the connection, so the pad's name and settings can still be read
    // after it has gone.
    EXPECT_EQ(r.config().currentControllerName(), "Script Pad");
}

TEST(GameInputRemap, UserFileSwapsKeysAndAnUnboundKeyPressesNothing) {
    InputRig r;
    // The file goes from console button to pad keys, while the lookups go the other way: the pad's
    // B is found in BTN_A's entry and so presses A. BTN_C gives up both its keys, which leaves the
    // pad's X with no button.
    r.writeMapping(R"({"BTN_A":"B,NONE","BTN_B":"A,NONE","BTN_C":"NONE,NONE"})");
    r.controller->setEnabled(false);
    r.controller->setEnabled(true);
    EXPECT_EQ(GIC::CONTROLLER_A_ACTION(), GIC::BTN_B);
    EXPECT_EQ(GIC::CONTROLLER_B_ACTION(), GIC::BTN_A);
    EXPECT_EQ(GIC::CONTROLLER_X_ACTION(), GIC::kNoButton);
    r.connectPad();
    r.button(InputRig::kB, true);
    r.t.frame();
    EXPECT_EQ(r.down(), v({GIC::BTN_A}));
    r.button(InputRig::kB, false);
    r.button(InputRig::kX, true);
    r.t.frame();
    EXPECT_THAT(r.down(), IsEmpty());
}

TEST(GameInputRemap, AStoredMappingTooDeepOrNotTextGivesTheDefaultKeys) {
    struct Row {
        const char* name;
        std::string file;
    };
    // The first two rows would exhaust the stack of a parser that recurses once per level. The
    // third gives each of the eight buttons a value that is valid JSON but no string.
    const Row rows[] = {
        {"nested 100000 deep", std::string(100000, '[') + std::string(100000, ']')},
        {"an object nested 100000 deep",
         R"({"BTN_A":)" + std::string(100000, '[') + std::string(100000, ']') + "}"},
        {"values that are not text",
         R"({"BTN_A":1,"BTN_B":["A"],"BTN_C":{"k":"R1"},"BTN_X":null,"BTN_Y":true,"BTN_Z":2.5,)"
         R"("BTN_START":[],"BTN_REWIND":{}})"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        InputRig r;
        // Read before the row's file is written, so this is the table that the unusable file must
        // lead back to.
        input::ActiveController::LoadMappingData(true);
        const auto expected = input::ActiveController::mappingData();
        // Two empty tables would compare equal below and prove nothing.
        ASSERT_FALSE(expected.empty());
        r.writeMapping(row.file);
        r.controller->setEnabled(false);
        r.controller->setEnabled(true);
        EXPECT_EQ(input::ActiveController::mappingData(), expected);
        EXPECT_EQ(GIC::CONTROLLER_A_ACTION(), GIC::BTN_A);
        r.connectPad();
        r.button(InputRig::kA, true);
        r.t.frame();
        EXPECT_EQ(r.down(), v({GIC::BTN_A}));
    }
}

TEST(GameInputRemap, AnEntryThatIsNotTextKeepsItsDefaultAndTheTextOnesHold) {
    InputRig r;
    r.writeMapping(R"({"BTN_A":"B,NONE","BTN_B":7,"BTN_C":"NONE,NONE"})");
    r.controller->setEnabled(false);
    r.controller->setEnabled(true);
    // BTN_A holds B from the file and BTN_B still holds it by default; the lookup answers with
    // BTN_A.
    EXPECT_EQ(GIC::CONTROLLER_B_ACTION(), GIC::BTN_A);
    auto* b = input::ActiveController::mappingOf("BTN_B");
    ASSERT_TRUE(b);
    EXPECT_THAT(*b, ElementsAre("B", "NONE")) << "the default's keys, not the number dumped as a key name";
}

TEST(GameInputRemap, KeyNamesMatchAsSubstringsAndOnlyPressableCodesCount) {
    InputRig r;
    // A readable file replaces the whole table. BTN_A is left out here and does not get its
    // default A back, unlike an entry that is present but not text.
    r.writeMapping(R"({"UP":"A","BTN_UP":"A","BTN_C1":"X","BTN_Z":"NONE,xL1x","BTN_X":"X"})");
    r.controller->setEnabled(false);
    r.controller->setEnabled(true);
    EXPECT_EQ(GIC::MapControllerKeyToTessaroKey("A"), GIC::kNoButton);  // only a direction holds it
    EXPECT_EQ(GIC::MapControllerKeyToTessaroKey("L1"), GIC::BTN_Z);
    // BTN_C1 holds X as well, but it is not a code a pad key can press, so the search passes over
    // it and answers BTN_X.
    EXPECT_EQ(GIC::MapControllerKeyToTessaroKey("X"), GIC::BTN_X);
}

TEST(GameInputTouchRemap, TableFromSettingsAndSavedBack) {
    struct Case {
        std::string stored;
        int action1;
        // True when the stored text is JSON but no object, which leaves GameSettings::Data()
        // without a value.
        bool dataNone;
    };
    for (const Case& c :
         {Case{"", GIC::BTN_B, false}, Case{R"({"Action1": 4, "Action3": "5"})", GIC::BTN_Y, false},
          Case{"[1,2]", GIC::BTN_B, true}, Case{R"({"Action1": "x"})", GIC::BTN_B, false}}) {
        SCOPED_TRACE(c.stored);
        // The shared rig creates its controller at once, while here the preference has to be
        // stored before the component is added.
        testing_support::TestWorld t;
        if (!c.stored.empty())
            t.world().prefs().setString("GameSetting", c.stored);
        auto& core = engine::SceneObject::create("GameCore(Clone)");
        auto& controller = core.addComponent<GIC>();
        EXPECT_EQ(controller.MapKey()[ControlType::Action1], c.action1);
        EXPECT_EQ(!input::GameSettings::Data().has_value(), c.dataNone);
        EXPECT_EQ(controller.GetNameBtnByCtrlType(ControlType::Action2), "Jump");
        controller.SwapButton(ControlType::Action2, ControlType::LeftBumper);
        controller.SwapButton(ControlType::Action2, ControlType::Action4);  // not in the table: nothing
        EXPECT_EQ(controller.GetNameBtnByCtrlType(ControlType::Action2), "Item 01");
        controller.SaveInputSettings();
        // Without a dictionary there is nothing to write into, so saving leaves the stored text as
        // it was.
        if (c.dataNone) {
            EXPECT_EQ(t.world().prefs().getString("GameSetting"), "[1,2]");
        } else {
            auto saved = nlohmann::json::parse(t.world().prefs().getString("GameSetting"));
            // The swap exchanged the two buttons: Action2 now has LeftBumper's X and LeftBumper
            // has Action2's C. Action7 was not touched and is saved with its default.
            EXPECT_EQ(saved["Action2"], GIC::BTN_X);
            EXPECT_EQ(saved["LeftBumper"], GIC::BTN_C);
            EXPECT_EQ(saved["Action7"], GIC::BTN_C3);
        }
    }
}

}  // namespace
