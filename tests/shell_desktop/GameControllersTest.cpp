/*
 * Works virtual SDL joysticks through GameControllers and checks the engine's controller devices,
 * the game's own input above them, and rumble. A test attaches a pad, sets buttons or axes on its
 * SDL joystick and calls pump(), which has SDL queue the changes as events and hands them to
 * GameControllers; a frame then makes them visible in the input system. Pads that SDL has a
 * mapping for come out in the standard layout, while plain joysticks keep their own button and
 * axis numbers.
 */
#include "shell/desktop/GameControllers.h"

#include <gtest/gtest.h>

#include "input/mapping/ControllerConfig.h"
#include "input/runtime/GameInputController.h"
#include "platform/controls/Controls.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using shell::desktop::GameControllers;

namespace {

// SDL's game-controller subsystem with no real devices: a virtual pad is plugged in and worked.
class GameControllersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Keeps SDL's own HID drivers off; the hint has to be set before the subsystem starts.
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            GTEST_SKIP() << "no game-controller support: " << SDL_GetError();
        // TearDown runs after a skip too, so this tells it whether there is a subsystem to quit.
        initialised_ = true;
    }
    // The order matters: the controllers are closed while SDL still runs, then the pad is
    // unplugged, and the subsystem goes last.
    void TearDown() override {
        controllers_.reset();
        if (deviceIndex_ >= 0)
            SDL_JoystickDetachVirtual(deviceIndex_);
        if (initialised_)
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // Returns the device index, below 0 on failure. With the default type and full counts SDL
    // treats the pad as a game controller. Only the latest index is kept for TearDown, so a test
    // detaches one pad before it attaches another.
    int attachPad(const char* name, SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                  int axes = SDL_CONTROLLER_AXIS_MAX, int buttons = SDL_CONTROLLER_BUTTON_MAX) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = static_cast<Uint16>(type);
        desc.naxes = static_cast<Uint16>(axes);
        desc.nbuttons = static_cast<Uint16>(buttons);
        desc.name = name;
        deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
        return deviceIndex_;
    }
    // The update call makes SDL look at the devices and queue what changed. Plugging in and out
    // arrive as events as well, so a device appears or goes only after a pump.
    void pump() {
        SDL_GameControllerUpdate();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            controllers_->handle(event);
    }
    // Takes SDL's instance id, which the engine's device carries as its id, not the device index
    // from attachPad.
    SDL_Joystick* joystickOf(int deviceId) { return SDL_JoystickFromInstanceID(deviceId); }

    testing_support::TestWorld t;
    InputSystem& input = InputSystem::of(t.world());
    // Built before SetUp starts the subsystem, so pads reach it later, through their events. It
    // refers to input and must stay declared after it.
    std::unique_ptr<GameControllers> controllers_ = std::make_unique<GameControllers>(input);
    bool initialised_ = false;
    int deviceIndex_ = -1;
};

TEST_F(GameControllersTest, APluggedPadIsAControllerDeviceWithItsNameButtonsAndAxes) {
    ASSERT_GE(attachPad("Test Pad"), 0) << SDL_GetError();
    pump();
    t.frame();
    ASSERT_EQ(input.controllers().size(), 1u);
    const ControllerDevice& pad = input.controllers()[0];
    EXPECT_EQ(pad.name(), "Test Pad");
    EXPECT_EQ(pad.buttonCount(), GameControllers::kButtonCount);
    EXPECT_EQ(pad.axisCount(), GameControllers::kAxisCount);

    SDL_Joystick* joystick = joystickOf(pad.id());
    ASSERT_NE(joystick, nullptr);
    // In the standard gamepad layout: A is 0, Start 9, the d-pad's up 12; the right trigger is axis 5
    // and, pulled past halfway, button 7.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, 32767);   // down, as the pad says
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);  // fully left
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pump();
    t.frame();
    const ControllerDevice* seen = input.controller(pad.id());
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->wasButtonPressed(0));
    EXPECT_TRUE(seen->wasButtonPressed(9));
    EXPECT_TRUE(seen->wasButtonPressed(12));
    EXPECT_TRUE(seen->wasButtonPressed(7));
    // SDL's own number for the d-pad's up is 11. Passed on unchanged it would hold the wrong
    // button, so the press has to show as 12 alone.
    EXPECT_FALSE(seen->isButtonHeld(SDL_CONTROLLER_BUTTON_DPAD_UP));  // 11 is R3 here
    // SDL's range is lopsided, -32768 to 32767, yet both ends have to come out as exactly 1 in
    // size. Down stays positive, as SDL gives it.
    EXPECT_FLOAT_EQ(seen->axis(1), 1.0f);
    EXPECT_FLOAT_EQ(seen->axis(0), -1.0f);
    EXPECT_FLOAT_EQ(seen->axis(5), 1.0f);

    SDL_JoystickDetachVirtual(deviceIndex_);
    // Marks the pad as gone, so that TearDown does not detach the index again.
    deviceIndex_ = -1;
    pump();
    t.frame();
    EXPECT_TRUE(input.controllers().empty());
    EXPECT_EQ(controllers_->openCount(), 0u);
}

TEST_F(GameControllersTest, AJoystickWithoutAMappingIsADeviceWithoutTheStandardLayout) {
    ASSERT_GE(attachPad("Arcade Stick 3000", SDL_JOYSTICK_TYPE_UNKNOWN, 2, 5), 0) << SDL_GetError();
    pump();
    t.frame();
    ASSERT_EQ(input.controllers().size(), 1u);
    const ControllerDevice& stick = input.controllers()[0];
    EXPECT_EQ(stick.name(), "Arcade Stick 3000");
    EXPECT_FALSE(stick.hasStandardLayout());
    EXPECT_EQ(stick.buttonCount(), 5);
    EXPECT_EQ(stick.axisCount(), 2);
    // The device is listed above, yet this count stays 0: it leaves out joysticks without a
    // mapping.
    EXPECT_EQ(controllers_->openCount(), 0u);

    SDL_Joystick* joystick = joystickOf(stick.id());
    ASSERT_NE(joystick, nullptr);
    // Button 3 and axis 1 have to arrive under these same numbers, as there is no layout to
    // translate them to.
    SDL_JoystickSetVirtualButton(joystick, 3, 1);
    SDL_JoystickSetVirtualAxis(joystick, 1, -32768);
    SDL_JoystickUpdate();
    pump();
    t.frame();
    const ControllerDevice* seen = input.controller(stick.id());
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->isButtonHeld(3));
    EXPECT_FLOAT_EQ(seen->axis(1), -1.0f);

    SDL_JoystickDetachVirtual(deviceIndex_);
    deviceIndex_ = -1;
    pump();
    t.frame();
    EXPECT_TRUE(input.controllers().empty());
}

TEST_F(GameControllersTest, AVirtualPadPressesConsoleButtonsByItsNameAndAJoystickIsUnknownDevice) {
    // Goes one layer further than the tests above: a press travels from SDL through
    // GameControllers and the world's input to the game's key table.
    auto& controller = SceneObject::create("GameCore(Clone)").addComponent<input::GameInputController>();
    ASSERT_GE(attachPad("Test Pad"), 0) << SDL_GetError();
    pump();
    t.frame();
    SDL_JoystickSetVirtualButton(joystickOf(input.controllers()[0].id()), SDL_CONTROLLER_BUTTON_A, 1);
    pump();
    t.frame();
    EXPECT_EQ(controls::Controls::of(t.world()).ActiveDeviceName(), "Test Pad");
    EXPECT_EQ(input::ControllerConfig::Instance()->currentControllerName(), "Test Pad");
    EXPECT_EQ(input::GameInputController::PlayerKeys()[0][input::GameInputController::BTN_A], 1);
    EXPECT_EQ(input::GameInputController::currentInputMode(),
              input::GameInputController::InputMode::HANDHELD);

    // The pad is swapped for a plain joystick with no pump in between, so the next one delivers
    // the removal and the arrival together, and the active name has to follow from the one device
    // to the other.
    SDL_JoystickDetachVirtual(deviceIndex_);
    ASSERT_GE(attachPad("Arcade Stick 3000", SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4), 0) << SDL_GetError();
    pump();
    t.frame();
    t.frame();
    EXPECT_EQ(controls::Controls::of(t.world()).ActiveDeviceName(), "Unknown Device");
    EXPECT_EQ(input::ControllerConfig::Instance()->currentControllerName(), "Unknown Device");
    // Generic button 0 is its A.
    SDL_JoystickSetVirtualButton(joystickOf(input.controllers()[0].id()), 0, 1);
    SDL_JoystickUpdate();
    pump();
    t.frame();
    EXPECT_EQ(input::GameInputController::PlayerKeys()[0][input::GameInputController::BTN_A], 1);
    controller.object().setActive(false);
}

}  // namespace

namespace {

// A pulse of the vibrator rumbles a pad that can, both motors at the pulse's strength.
TEST_F(GameControllersTest, APulseRumblesThePadAtItsStrength) {
    struct Motors {
        std::vector<std::pair<Uint16, Uint16>> calls;
    };
    // Outlives the test: closing the pad at tear-down stops its motors through the callback.
    static Motors motors;
    // The log is static, so calls left from an earlier run of this test in the same process have
    // to go.
    motors.calls.clear();
    // Described by hand, as attachPad sets no Rumble callback and a virtual pad without one cannot
    // rumble.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Rumble Pad";
    desc.userdata = &motors;
    // SDL takes a plain function pointer, so the lambda captures nothing and reaches the log
    // through userdata. Returning 0 reports success.
    desc.Rumble = [](void* userdata, Uint16 low, Uint16 high) {
        static_cast<Motors*>(userdata)->calls.emplace_back(low, high);
        return 0;
    };
    deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(deviceIndex_, 0) << SDL_GetError();
    pump();
    ASSERT_EQ(controllers_->openCount(), 1u);

    struct Case {
        int amplitude;
        Uint16 strength;
    };
    // Amplitudes from 1 to 255 are spread over 16 bits by a factor of 257: 1 gives 0x0101 and 255
    // gives 0xFFFF. 900 is held to 255, and -1 gives a fixed 0xC000 instead of a scaled value.
    for (const Case& c : {Case{-1, 0xC000}, Case{255, 0xFFFF}, Case{1, 0x0101}, Case{900, 0xFFFF}}) {
        SCOPED_TRACE(c.amplitude);
        motors.calls.clear();
        EXPECT_EQ(controllers_->rumble(20, c.amplitude), 1);
        ASSERT_FALSE(motors.calls.empty());
        // SDL calls again to stop the motors when a pulse runs out, so only the first call is
        // compared.
        EXPECT_EQ(motors.calls.front(), std::make_pair(c.strength, c.strength));
    }
    motors.calls.clear();
    EXPECT_EQ(controllers_->rumble(0, -1), 0) << "a pulse of no length asks nothing of the motors";
    EXPECT_TRUE(motors.calls.empty());
}

}  // namespace
