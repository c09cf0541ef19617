// The keyboard as the input controller's device, by the shipped profile: the arrows are the d-pad, the
// letters the pad's keys, Enter is START (held, the pause), and the mode and record follow it as they
// follow a pad.
#include <gmock/gmock.h>

#include "platform/controls/KeyboardProfile.h"
#include "tests/input/InputRig.h"

namespace {

using GIC = input::GameInputController;
using engine::KeyCode;
using testing::IsEmpty;

// Runs the keyboard through the same controller path as a pad, with the shipped profile
// translating keys into pad keys. KeyboardRig loads that profile on top of InputRig, and its hold
// and release each step one frame, so the results can be read straight after them. Keys stay down
// until released, so several holds add up.
std::vector<int> v(std::initializer_list<int> list) {
    return list;
}

class KeyboardRig : public InputRig {
  public:
    KeyboardRig() {
        // Reads the profile from the source resources, so an edit to the shipped file shows up in
        // these tests.
        auto text = engine::files::readText(testing_support::TestWorld::sourceResources() / "Configs" /
                                            "keyboard_profile.json");
        std::string error;
        auto profile = controls::KeyboardProfile::parse(text.value_or(""), error);
        // An ASSERT cannot be used in a constructor, since it returns a value. A bad profile is
        // therefore reported here and an empty one used below.
        EXPECT_TRUE(profile) << error;
        controls().UseKeyboard(profile.value_or(controls::KeyboardProfile{}));
        t.frame();
    }
    void hold(KeyCode key) {
        in().pressKey(key);
        t.frame();
    }
    void release(KeyCode key) {
        in().releaseKey(key);
        t.frame();
    }
};

// RightShift and Escape are in the table to show that they press no console button.
TEST(KeyboardController, EachKeyPressesItsConsoleButtonByTheDefaultMapping) {
    struct Row {
        KeyCode key;
        std::vector<int> buttons;
    };
    const std::vector<Row> rows = {
        {KeyCode::UpArrow, v({GIC::BTN_UP})},
        {KeyCode::DownArrow, v({GIC::BTN_DOWN})},
        {KeyCode::LeftArrow, v({GIC::BTN_LEFT})},
        {KeyCode::RightArrow, v({GIC::BTN_RIGHT})},
        {KeyCode::Z, v({GIC::BTN_A})},
        {KeyCode::X, v({GIC::BTN_B})},
        {KeyCode::A, v({GIC::BTN_X})},
        {KeyCode::S, v({GIC::BTN_Y})},
        {KeyCode::Q, v({GIC::BTN_Z})},
        {KeyCode::W, v({GIC::BTN_C})},
        {KeyCode::E, v({GIC::BTN_REWIND})},
        {KeyCode::RightShift, v({})},
        {KeyCode::Escape, v({})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(engine::keyCodeName(row.key));
        KeyboardRig r;
        r.hold(row.key);
        EXPECT_EQ(r.down(), row.buttons);
        r.release(row.key);
        EXPECT_THAT(r.down(), IsEmpty());
    }
}

TEST(KeyboardController, TheKeyboardDrivesLikeAPadWithItsOwnRecord) {
    KeyboardRig r;
    r.hold(KeyCode::RightArrow);
    EXPECT_EQ(GIC::currentInputMode(), GIC::InputMode::HANDHELD);
    EXPECT_FALSE(r.controls().ControlsEnabled()) << "the on-screen controls make way, as for a pad";
    ASSERT_NE(r.config().CurrentController(), nullptr);
    EXPECT_EQ(r.config().CurrentController()->Name, "Keyboard");
    EXPECT_EQ(r.config().CurrentController()->A, 19);
    r.hold(KeyCode::UpArrow);
    // RightArrow is still held from above, so both directions are down; UP comes first by index.
    EXPECT_EQ(r.down(), v({GIC::BTN_UP, GIC::BTN_RIGHT}));
    EXPECT_GT(r.report.count, 0);
}

TEST(KeyboardController, EnterIsStartAndHeldItOpensThePause) {
    KeyboardRig r;
    FakePlayScene& scene = r.playScene();
    r.hold(KeyCode::Return);
    EXPECT_THAT(r.down(), IsEmpty());
    // Only the single frame of hold() has passed, so this counts as a short press.
    r.release(KeyCode::Return);
    EXPECT_EQ(r.down(), v({GIC::BTN_START})) << "a short press is START on its release";
    r.t.frame();
    EXPECT_THAT(r.down(), IsEmpty());

    // The keypad's Enter works as START too. Its 0.7 seconds plus the frame in hold() pass the
    // long-press threshold, which lies above 0.6.
    r.hold(KeyCode::KeypadEnter);
    r.t.seconds(0.7);
    EXPECT_EQ(scene.settingClicks, 1);
    r.release(KeyCode::KeypadEnter);
    EXPECT_THAT(r.down(), IsEmpty()) << "a long press sends no START";
}

}  // namespace
