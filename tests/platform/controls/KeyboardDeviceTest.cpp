// The keyboard as a controller device: its profile (read from the shipped file and refused when it
// names what does not exist), the controls its keys hold, its direction, and taking over as the active
// device when a key of it goes down.
#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/input/InputSystem.h"
#include "platform/controls/Controls.h"
#include "platform/controls/KeyboardProfile.h"
#include "tests/support/TestWorld.h"

namespace {

using controls::ControlType;
using controls::KeyboardProfile;
using engine::KeyCode;

// Uses EXPECT because GoogleTest's ASSERT macros need a function that returns void. After a failed
// read or parse the caller goes on with an empty profile, so its own checks fail as well; the
// first message is the one to look at.
KeyboardProfile shippedProfile() {
    auto text = engine::files::readText(testing_support::TestWorld::sourceResources() / "Configs" /
                                        "keyboard_profile.json");
    EXPECT_TRUE(text);
    std::string error;
    auto profile = KeyboardProfile::parse(text.value_or(""), error);
    EXPECT_TRUE(profile) << error;
    return profile.value_or(KeyboardProfile{});
}

TEST(KeyboardProfileFile, TheShippedProfileHasTheKeysTheReadmeNames) {
    KeyboardProfile profile = shippedProfile();
    struct Row {
        ControlType control;
        std::vector<KeyCode> keys;
    };
    // Must be changed together with keyboard_profile.json. The order of the keys in a row counts,
    // as whole vectors are compared. Return and KeypadEnter stand in two rows, since one key may
    // hold several controls.
    const std::vector<Row> rows = {
        {ControlType::DPadUp, {KeyCode::UpArrow}},
        {ControlType::DPadDown, {KeyCode::DownArrow}},
        {ControlType::DPadLeft, {KeyCode::LeftArrow}},
        {ControlType::DPadRight, {KeyCode::RightArrow}},
        {ControlType::Action1, {KeyCode::Z}},  // A
        {ControlType::Action2, {KeyCode::X}},  // B
        {ControlType::Action3, {KeyCode::A}},  // X
        {ControlType::Action4, {KeyCode::S}},  // Y
        {ControlType::LeftBumper, {KeyCode::Q}},
        {ControlType::RightBumper, {KeyCode::W}},
        {ControlType::LeftTrigger, {KeyCode::E}},
        {ControlType::RightTrigger, {KeyCode::Return, KeyCode::KeypadEnter}},
        {ControlType::Start, {KeyCode::Return, KeyCode::KeypadEnter}},
        {ControlType::Back, {KeyCode::RightShift}},  // Select
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(controls::controlTypeName(row.control));
        EXPECT_EQ(profile.keysOf(row.control), row.keys);
    }
    // The loop above only looks up controls listed here; the count catches one that the file has
    // in addition.
    EXPECT_EQ(profile.controls().size(), rows.size());
    for (const auto& [control, key] : profile.keys)
        EXPECT_NE(key, KeyCode::Escape) << "Escape stays the back key";
}

TEST(KeyboardProfileFile, AProfileThatNamesWhatDoesNotExistIsRefused) {
    struct Row {
        const char* text;
        const char* said;
    };
    // JSON cut off in the middle gives the same message as a list. "Z," splits at the comma into
    // "Z" and an empty name, and the empty one is refused, not skipped.
    for (const Row& row : {Row{"[]", "not a JSON object"}, Row{"{\"DPadUp\": ", "not a JSON object"},
                           Row{R"({"Jump": "Space"})", "names no control 'Jump'"},
                           Row{R"({"Action1": "Hyper"})", "Action1 names no key 'Hyper'"},
                           Row{R"({"Action1": "Z,"})", "Action1 names no key ''"},
                           Row{R"({"Action1": 3})", "Action1 is not a text of key names"}}) {
        SCOPED_TRACE(row.text);
        std::string error;
        EXPECT_FALSE(KeyboardProfile::parse(row.text, error));
        EXPECT_NE(error.find(row.said), std::string::npos) << error;
    }
    std::string error;
    // "_about" is passed over although it names no control and its value is a number. The key
    // names are trimmed and matched without regard to case, so " z " gives Z.
    auto notes = KeyboardProfile::parse(R"({"_about": 1, "Action1": " z , Space "})", error);
    ASSERT_TRUE(notes) << error;
    EXPECT_EQ(notes->keysOf(ControlType::Action1), (std::vector<KeyCode>{KeyCode::Z, KeyCode::Space}));
}

class KeyboardDeviceTest : public testing::Test {
  public:
    KeyboardDeviceTest()
        : controls(controls::Controls::of(t.world())), input(engine::InputSystem::of(t.world())) {}

    // Makes the keyboard a device. Tests call it before they press keys; the first one below
    // leaves it out on purpose.
    void useKeyboard() {
        controls.UseKeyboard(shippedProfile());
        t.frame();
    }

    // Declared first because the constructor binds both references from its world.
    testing_support::TestWorld t;
    controls::Controls& controls;
    engine::InputSystem& input;
};

// A key press alone creates no device. Without UseKeyboard the getter returns null and the key
// list is empty, so callers have to check for null.
TEST_F(KeyboardDeviceTest, WithoutItsProfileTheKeyboardIsNoDevice) {
    input.tapKey(KeyCode::Z);
    t.frames(2);
    EXPECT_EQ(controls.KeyboardDevice(), nullptr);
    EXPECT_EQ(controls.ActiveDevice(), nullptr);
    EXPECT_TRUE(controls.KeyboardKeysOf(ControlType::Action1).empty());
}

TEST_F(KeyboardDeviceTest, ItsKeysHoldItsControlsAndItsArrowsAreItsDirection) {
    useKeyboard();
    const controls::InputDevice* keyboard = controls.KeyboardDevice();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->name(), "Keyboard");
    EXPECT_TRUE(keyboard->isKnown());
    EXPECT_FALSE(keyboard->isTouch());
    // A pad becomes active when it arrives; the keyboard waits for its first key.
    EXPECT_EQ(controls.ActiveDevice(), nullptr) << "not in use before a key goes down";

    // One press of Return holds Start and RightTrigger together, as the profile lists it under
    // both.
    input.pressKey(KeyCode::Return);
    t.frame();
    EXPECT_EQ(controls.ActiveDevice(), keyboard);
    EXPECT_TRUE(keyboard->WasPressed(ControlType::Start));
    EXPECT_TRUE(keyboard->IsPressed(ControlType::RightTrigger));
    t.frame();
    EXPECT_TRUE(keyboard->IsPressed(ControlType::Start));
    EXPECT_FALSE(keyboard->WasPressed(ControlType::Start));
    input.releaseKey(KeyCode::Return);
    t.frame();
    EXPECT_FALSE(keyboard->IsPressed(ControlType::Start));

    struct Row {
        std::vector<KeyCode> keys;
        engine::Vector2 direction;
    };
    // Two arrows give (1, 1), not scaled to length 1, and opposite arrows cancel to 0. The last
    // row has no keys and checks that the direction falls back to zero.
    for (const Row& row : {Row{{KeyCode::UpArrow}, {0, 1}}, Row{{KeyCode::DownArrow}, {0, -1}},
                           Row{{KeyCode::LeftArrow}, {-1, 0}}, Row{{KeyCode::RightArrow}, {1, 0}},
                           Row{{KeyCode::UpArrow, KeyCode::RightArrow}, {1, 1}},
                           Row{{KeyCode::LeftArrow, KeyCode::RightArrow}, {0, 0}}, Row{{}, {0, 0}}}) {
        SCOPED_TRACE(row.keys.size());
        for (KeyCode key : row.keys)
            input.pressKey(key);
        t.frame();
        EXPECT_EQ(keyboard->Direction().x, row.direction.x);
        EXPECT_EQ(keyboard->Direction().y, row.direction.y);
        // Everything is let go and a frame is run, so the next row starts with no key held.
        for (KeyCode key : row.keys)
            input.releaseKey(key);
        t.frame();
    }
    // The names come back in the order of the profile, spelled as the key codes are.
    EXPECT_EQ(controls.KeyboardKeysOf(ControlType::Action1), std::vector<std::string>{"Z"});
    EXPECT_EQ(controls.KeyboardKeysOf(ControlType::Start),
              (std::vector<std::string>{"Return", "KeypadEnter"}));
}

TEST_F(KeyboardDeviceTest, AKeyTakesOverFromAPadAndAPadPressTakesItBack) {
    useKeyboard();
    input.connectController(7, "Script Pad", 17, 6);
    t.frame();
    EXPECT_EQ(controls.ActiveDeviceName(), "Script Pad");
    input.tapKey(KeyCode::Escape);  // the back key is no control of the keyboard
    t.frames(2);
    EXPECT_EQ(controls.ActiveDeviceName(), "Script Pad");
    // Z stays down until after the pad's press below. The pad can therefore take over while a key
    // is still held, so a held key does not claim the keyboard again on every frame.
    input.pressKey(KeyCode::Z);
    t.frame();
    EXPECT_EQ(controls.ActiveDeviceName(), "Keyboard");
    input.setControllerButton(7, 0, true);
    t.frame();
    EXPECT_EQ(controls.ActiveDeviceName(), "Script Pad");
    input.releaseKey(KeyCode::Z);
    t.frame();
    EXPECT_EQ(controls.ActiveDeviceName(), "Script Pad") << "a key let go of does not take over";
    // The keyboard is next in the order of use, although none of its keys is down any more.
    input.disconnectController(7);
    t.frames(2);
    EXPECT_EQ(controls.ActiveDeviceName(), "Keyboard") << "the pad hands over to the device used before it";
}

}  // namespace
