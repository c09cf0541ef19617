/*
 * Feeds key, touch, mouse and controller events to the input system of a test world and checks
 * what game code reads in the frames that follow. Fed events wait until the next frame, so each
 * test feeds first, runs a frame and only then queries. When one key, finger or button changes
 * twice before a frame, the later change is held back for the frame after, so that short taps are
 * not lost. The static Input calls and the system object report the same state.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The expected tables fill the fields by position, so their order matters; the defaulted
// comparison lets whole lists of snapshots be compared at once.
struct KeySnapshot {
    bool held, down, up;
    friend bool operator==(const KeySnapshot&, const KeySnapshot&) = default;
};

// Reads through the static calls that game code uses, not through the system object.
KeySnapshot escape() {
    return {Input::getKey(KeyCode::Escape), Input::getKeyDown(KeyCode::Escape),
            Input::getKeyUp(KeyCode::Escape)};
}

// Records what game code sees of the Escape key during each update.
class EscapeWatcher : public Behaviour {
  public:
    // One entry for each update, in order, so the index is the frame number.
    std::vector<KeySnapshot> seen;
    void update() override { seen.push_back(escape()); }
};

// The world must be declared before the reference, since members are initialised in that order and
// the reference is taken from the world.
class InputTest : public ::testing::Test {
  protected:
    testing_support::TestWorld t;
    InputSystem& input = InputSystem::of(t.world());
};

TEST_F(InputTest, KeyFlagsHoldForTheFrameAfterTheyWereFed) {
    auto& watcher = SceneObject::create("Watcher").addComponent<EscapeWatcher>();
    t.frame();
    input.pressKey(KeyCode::Escape);
    t.frames(2);
    input.releaseKey(KeyCode::Escape);
    t.frames(2);
    // One row per frame: one before the press, two while the key is held, two after the release.
    // Down and up are each true for a single frame, and held is already false in the frame that
    // reports up.
    std::vector<KeySnapshot> expected = {{false, false, false},
                                         {true, true, false},
                                         {true, false, false},
                                         {false, false, true},
                                         {false, false, false}};
    EXPECT_EQ(watcher.seen, expected);
}

TEST_F(InputTest, PressAndReleaseBeforeOneFrameSpanTwoFrames) {
    input.tapKey(KeyCode::Return);
    // Taps of different keys do not wait for each other: both presses arrive in the first frame
    // and both releases in the second.
    input.tapKey(KeyCode::A);
    t.frame();
    EXPECT_TRUE(input.wasKeyPressed(KeyCode::Return));
    EXPECT_TRUE(input.isKeyHeld(KeyCode::A));
    EXPECT_TRUE(Input::getButtonDown("Submit"));
    EXPECT_TRUE(input.anyKeyPressed());
    t.frame();
    EXPECT_TRUE(input.wasKeyReleased(KeyCode::Return));
    EXPECT_FALSE(input.isKeyHeld(KeyCode::A));
    EXPECT_TRUE(Input::getButtonUp("Submit"));
    EXPECT_FALSE(input.anyKeyHeld());
    t.frame();
    EXPECT_FALSE(input.wasKeyReleased(KeyCode::Return));
}

TEST_F(InputTest, RepeatedPressesEachGetTheirOwnFrames) {
    input.tapKey(KeyCode::Escape);
    input.tapKey(KeyCode::Escape);
    std::vector<KeySnapshot> seen;
    for (int i = 0; i < 5; ++i) {
        t.frame();
        seen.push_back(escape());
    }
    // Two taps make four changes of one key, and each takes a frame of its own, so the fifth frame
    // is the first idle one.
    std::vector<KeySnapshot> expected = {{true, true, false},
                                         {false, false, true},
                                         {true, true, false},
                                         {false, false, true},
                                         {false, false, false}};
    EXPECT_EQ(seen, expected);
}

TEST_F(InputTest, CancelButtonIsTheBackKey) {
    input.pressKey(KeyCode::Escape);
    t.frame();
    EXPECT_TRUE(Input::getButtonDown("Cancel"));
    EXPECT_TRUE(Input::getButton("Cancel"));
    EXPECT_FALSE(Input::getButton("Submit"));
    // An unknown button name reads as not held instead of failing.
    EXPECT_FALSE(Input::getButton("NoSuchButton"));
}

TEST_F(InputTest, TouchGoesThroughItsPhases) {
    input.beginTouch(3, {10, 20});
    t.frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 3);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    t.frame();
    // A finger that is down but had no event since the last frame is stationary.
    EXPECT_EQ(input.findTouch(3)->phase, TouchPhase::Stationary);
    input.moveTouch(3, {15, 20});
    input.moveTouch(3, {18, 24});
    t.frame();
    EXPECT_EQ(input.findTouch(3)->phase, TouchPhase::Moved);
    EXPECT_EQ(input.findTouch(3)->position, (Vector2{18, 24}));
    // The two moves merge into one frame: the position is the last one, and the delta runs from
    // the previous frame's position, 18 - 10 = 8 and 24 - 20 = 4.
    EXPECT_EQ(input.findTouch(3)->deltaPosition, (Vector2{8, 4}));
    input.endTouch(3, {18, 24});
    t.frame();
    // An ended touch is still listed for one frame, so that game code can see its last phase, and
    // is gone in the next.
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.findTouch(3)->phase, TouchPhase::Ended);
    EXPECT_EQ(input.findTouch(3)->deltaPosition, (Vector2{0, 0}));
    t.frame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(input.findTouch(3), nullptr);
}

// Each finger has its own sequence: both begin in the first frame, while the end of one and the
// cancelling of the other wait for the second.
TEST_F(InputTest, QuickTapBeginsInOneFrameAndEndsInTheNext) {
    input.beginTouch(0, {5, 5});
    input.endTouch(0, {5, 5});
    input.beginTouch(1, {50, 50});
    input.cancelTouch(1);
    t.frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.findTouch(0)->phase, TouchPhase::Began);
    EXPECT_EQ(input.findTouch(1)->phase, TouchPhase::Began);
    t.frame();
    EXPECT_EQ(input.findTouch(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(input.findTouch(1)->phase, TouchPhase::Cancelled);
    t.frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, EventsForAFingerThatIsNotDownAreDropped) {
    input.moveTouch(7, {1, 1});
    input.endTouch(7, {1, 1});
    // The second frame would also show an event that had merely been held back.
    t.frames(2);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, MouseClickIsSeenWhereItHappened) {
    input.moveMouse({100, 40});
    input.pressMouseButton(0);
    // This move comes after the press, so it must not shift the place of the click: the first
    // frame still reports 100, 40, and the move arrives together with the release.
    input.moveMouse({120, 60});
    input.releaseMouseButton(0);
    t.frame();
    EXPECT_EQ(Input::mousePosition(), (Vector2{100, 40}));
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::getMouseButton(0));
    t.frame();
    EXPECT_EQ(Input::mousePosition(), (Vector2{120, 60}));
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    EXPECT_FALSE(Input::getMouseButton(0));
    EXPECT_FALSE(Input::getMouseButton(7));
}

TEST_F(InputTest, ControllersConnectReportAndDisconnect) {
    std::vector<std::string> log;
    input.controllerConnected.add([&](const ControllerDevice& d) { log.push_back("+" + d.name()); });
    input.controllerDisconnected.add(
        [&](int id, const std::string& name) { log.push_back("-" + name + "#" + std::to_string(id)); });
    input.setControllerButton(4, 0, true);  // not connected yet: dropped
    // The pad has 12 buttons and 2 axes, which makes button 99 and axis 5 below out of range.
    input.connectController(4, "Pad One", 12, 2);
    input.setControllerButton(4, 1, true);
    input.setControllerAxis(4, 1, -0.5f);
    input.setControllerButton(4, 99, true);  // no such button: ignored
    t.frame();
    // The connection and the changes fed after it all take effect within this one frame.
    ASSERT_EQ(log, std::vector<std::string>{"+Pad One"});
    const ControllerDevice* pad = input.controller(4);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->buttonCount(), 12);
    // The press fed before the connection was not kept for later.
    EXPECT_FALSE(pad->isButtonHeld(0));
    EXPECT_TRUE(pad->isButtonHeld(1));
    EXPECT_TRUE(pad->wasButtonPressed(1));
    EXPECT_FLOAT_EQ(pad->axis(1), -0.5f);
    // An axis the pad does not have reads as 0.
    EXPECT_FLOAT_EQ(pad->axis(5), 0.0f);
    input.setControllerButton(4, 1, false);
    t.frame();
    EXPECT_TRUE(input.controller(4)->wasButtonReleased(1));
    input.disconnectController(4);
    t.frame();
    // The disconnect callback gets the id and the name rather than a device.
    EXPECT_EQ(log, (std::vector<std::string>{"+Pad One", "-Pad One#4"}));
    EXPECT_TRUE(input.controllers().empty());
}

TEST_F(InputTest, ConnectAndDisconnectBeforeOneFrameAreBothSeen) {
    int connected = 0;
    input.controllerConnected.add([&](const ControllerDevice&) { ++connected; });
    input.connectController(1, "Pad", 4, 0);
    input.disconnectController(1);
    t.frame();
    EXPECT_EQ(connected, 1);
    // The disconnection waits a frame, so the pad can be looked up during the frame that reported
    // it.
    EXPECT_NE(input.controller(1), nullptr);
    t.frame();
    EXPECT_EQ(input.controller(1), nullptr);
}

TEST(InputLifetime, ANewWorldStartsWithFreshInput) {
    {
        // The inner scope destroys the first world while the key is still held. The static calls
        // must then answer for the second world, with nothing carried over.
        testing_support::TestWorld first;
        InputSystem::of(first.world()).pressKey(KeyCode::Space);
        first.frame();
        EXPECT_TRUE(Input::getKey(KeyCode::Space));
    }
    testing_support::TestWorld second;
    second.frame();
    EXPECT_FALSE(Input::getKey(KeyCode::Space));
}

TEST(KeyCodeNames, RoundTripIgnoringCase) {
    // Starts at 1, leaving out value 0. The values must run without gaps up to Count, each with a
    // name of its own: if two keys shared a name, the way back would fail for one of them.
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
        auto code = static_cast<KeyCode>(i);
        EXPECT_EQ(keyCodeFromName(keyCodeName(code)), code) << keyCodeName(code);
    }
    EXPECT_EQ(keyCodeFromName("escape"), KeyCode::Escape);
    EXPECT_EQ(keyCodeFromName("UPARROW"), KeyCode::UpArrow);
    EXPECT_EQ(keyCodeName(KeyCode::Alpha1), "Alpha1");
    EXPECT_EQ(keyCodeFromName("None"), std::nullopt);
    EXPECT_EQ(keyCodeFromName("Bogus"), std::nullopt);
}

}  // namespace
