#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class World;
class ControllerDevice;
class InputSystem;
}  // namespace engine

namespace controls {

// The numbers of the controls. Stored files keep them as integers, so the numbering is fixed.
enum class ControlType : int {
    None = 0,
    LeftStickUp = 1,
    LeftStickDown = 2,
    LeftStickLeft = 3,
    LeftStickRight = 4,
    LeftStickButton = 5,
    RightStickUp = 6,
    RightStickDown = 7,
    RightStickLeft = 8,
    RightStickRight = 9,
    RightStickButton = 10,
    DPadUp = 11,
    DPadDown = 12,
    DPadLeft = 13,
    DPadRight = 14,
    LeftTrigger = 15,
    RightTrigger = 16,
    LeftBumper = 17,
    RightBumper = 18,
    Action1 = 19,
    Action2 = 20,
    Action3 = 21,
    Action4 = 22,
    Action5 = 23,
    Action6 = 24,
    Action7 = 25,
    Action8 = 26,
    Action9 = 27,
    Action10 = 28,
    Action11 = 29,
    Action12 = 30,
    Back = 100,
    Start = 101,
    Select = 102,
    System = 103,
    Options = 104,
    Pause = 105,
    Menu = 106,
    Share = 107,
    Home = 108,
    View = 109,
    Power = 110,
    Capture = 111,
    Plus = 112,
    Minus = 113,
    LeftStickX = 301,
    LeftStickY = 302,
    RightStickX = 303,
    RightStickY = 304,
    DPadX = 305,
    DPadY = 306,
    Analog0 = 400,  // ... Analog19 = 419
    Button0 = 500,  // ... Button19 = 519
};
constexpr int kGenericCount = 20;

inline ControlType analog(int n) {
    return static_cast<ControlType>(static_cast<int>(ControlType::Analog0) + n);
}
inline ControlType genericButton(int n) {
    return static_cast<ControlType>(static_cast<int>(ControlType::Button0) + n);
}

// The name of a control type as the settings store it ("Action1", "LeftBumper", ...); "Analog3" and
// "Button7" for the generic ones; the empty text for numbers that name no control.
std::string controlTypeName(ControlType type);
// The named control (not a generic one) of a name as controlTypeName gives it; nothing for another name.
std::optional<ControlType> controlTypeFromName(std::string_view name);

struct KeyboardProfile;

// One control of a device as the current frame sees it. Buttons read 0 or 1, triggers 0..1, axes -1..1.
class InputControl {
  public:
    InputControl(ControlType type, std::string handle, bool alias = false)
        : type_(type), handle_(std::move(handle)), alias_(alias) {}

    ControlType type() const { return type_; }
    // The control's own label, "Analog 0" or "Button 3" on a device without a profile.
    const std::string& handle() const { return handle_; }
    // True for a control that only reads another one (a stick's half read as a button).
    bool isAlias() const { return alias_; }

    float value() const { return value_; }
    bool IsPressed() const { return held_; }
    bool WasPressed() const { return held_ && !heldBefore_; }
    bool WasReleased() const { return !held_ && heldBefore_; }
    // True once the control has left its resting value since the device was met: a control that never
    // moved (an axis the hardware does not wire) stays quiet.
    bool reportsActive() const { return active_; }

    static constexpr float kPressThreshold = 0.5f;

  private:
    friend class Controls;
    friend class InputDevice;
    void set(float value, bool held);
    void endFrame() { heldBefore_ = held_; }

    ControlType type_;
    std::string handle_;
    bool alias_;
    float value_ = 0;
    bool held_ = false;
    bool heldBefore_ = false;
    bool active_ = false;
};

// A device: a hardware controller, the computer's keyboard, or the touch screen's on-screen controls.
class InputDevice {
  public:
    static constexpr const char* kUnknownName = "Unknown Device";
    static constexpr const char* kTouchName = "Touch Input Device";
    static constexpr const char* kKeyboardName = "Keyboard";
    static constexpr const char* kNoneName = "None";

    InputDevice(int id, std::string name, bool known, bool touch);

    int id() const { return id_; }
    const std::string& name() const { return name_; }
    bool isTouch() const { return touch_; }
    // False for a device whose layout is not known: generic buttons and "Analog n" axes only.
    bool isKnown() const { return known_; }

    const std::vector<InputControl>& controls() const { return controls_; }
    // The control of that type, or nullptr when the device has none.
    const InputControl* GetControl(ControlType type) const;
    const InputControl* GetControl(int type) const { return GetControl(static_cast<ControlType>(type)); }
    bool IsPressed(ControlType type) const {
        auto* c = GetControl(type);
        return c && c->IsPressed();
    }
    bool WasPressed(ControlType type) const {
        auto* c = GetControl(type);
        return c && c->WasPressed();
    }

    // The two-axis direction, x to the right and y upwards, each -1..1: the d-pad while it is held, else
    // the left stick. A device without a profile has none.
    engine::Vector2 Direction() const { return direction_; }

    // The engine frame in which the device was last used (a control changed), for the active device.
    long lastUsedFrame() const { return lastUsedFrame_; }

  private:
    friend class Controls;
    InputControl* control(ControlType type);
    InputControl& add(ControlType type, std::string handle, bool alias = false);
    void endFrame();

    int id_;
    std::string name_;
    bool known_;
    bool touch_;
    std::vector<InputControl> controls_;
    engine::Vector2 direction_;
    long lastUsedFrame_ = -1;
};

// An on-screen button: a screen rectangle (pixels, origin bottom-left) that holds its control while a
// finger is on it.
struct TouchButton {
    ControlType type = ControlType::None;
    engine::Rect area;
    bool held = false;
    int finger = -1;  // the finger on it, -1 none
};

// The on-screen stick: the finger that begins inside its area steers it until it lifts; the direction is
// the finger's offset from the area's centre over the radius, at most 1 long, y upwards.
struct TouchStick {
    engine::Rect area;
    float radius = 1;
    bool pressed = false;
    int finger = -1;
    engine::Vector2 direction;
    // With snapping the stick reports one of eight directions and names its slot (0 up, then clockwise
    // in steps of 45 degrees); -1 while released or not snapping.
    bool snap = false;
    int slot = -1;
    // A snapping stick reports no direction while the finger is nearer the centre than this fraction of
    // the radius: at the centre no direction is meant.
    float deadZone = 0;

    // The slot of a direction at that angle, in degrees clockwise from up: each slot covers 45 degrees
    // centred on its direction, and a boundary belongs to the slot clockwise of it.
    static int SnapSlot(float angleDegrees);
    // The direction a slot reports: (0, 1), (1, 1), (1, 0), ... clockwise; diagonals are not normalised.
    static engine::Vector2 SlotDirection(int slot);
};

// The controllers and the touch controls of one world, rebuilt from the engine's raw input at the start
// of each frame (right after the engine's input has taken the frame's events). Main thread only.
class Controls {
  public:
    // The controls of a world, made on first use; they live as long as the world.
    static Controls& of(engine::World& world);
    // Those of the current world.
    static Controls& current();
    ~Controls();

    // The device last used: a hardware controller, the keyboard or the touch device; nullptr before any
    // was used or once the last used one went away with no other in use.
    const InputDevice* ActiveDevice() const;
    // The active device's name, "None" without one.
    std::string ActiveDeviceName() const;
    const std::vector<std::unique_ptr<InputDevice>>& Devices() const { return devices_; }
    const InputDevice& TouchDevice() const { return *touch_; }

    // The keyboard as a controller (a desktop's): from now on the profile's keys drive the device named
    // "Keyboard", whose controls are those the profile names; before, the keyboard is no device. It
    // becomes the active device when one of its keys goes down. Keys the profile leaves out (Escape, the
    // back key) are keys only.
    void UseKeyboard(KeyboardProfile profile);
    // The keyboard device, or nullptr while the keyboard is not one.
    const InputDevice* KeyboardDevice() const { return keyboard_.get(); }
    // The names of the keys that hold a control of the keyboard device ("Z", "Return"); none while the
    // keyboard is no device or the control has no key.
    std::vector<std::string> KeyboardKeysOf(ControlType type) const;

    // The global switch of the on-screen controls. While off, the touch device's buttons and stick read
    // as released.
    bool ControlsEnabled() const { return controlsEnabled_; }
    void SetControlsEnabled(bool enabled);
    // When set, a finger touching the screen switches the on-screen controls on.
    bool enableControlsOnTouch = false;

    // The on-screen controls as input; their look and placement are the pad's.
    void SetTouchButton(ControlType type, engine::Rect area);
    void RemoveTouchButton(ControlType type);
    void SetTouchStick(engine::Rect area, float radius);
    // Whether the stick snaps to eight directions.
    void SetTouchStickSnap(bool snap);
    // The snapping stick's dead zone, as a fraction of its radius (TouchStick::deadZone).
    void SetTouchStickDeadZone(float fraction);
    void RemoveTouchStick();
    const std::vector<TouchButton>& TouchButtons() const { return touchButtons_; }
    // The stick, or nullptr when there is none.
    const TouchStick* Stick() const { return stick_ ? &*stick_ : nullptr; }

    // The operating system's own description.
    std::string operatingSystem = "Linux";

    // Reads the frame's input; the world's Input phase calls it once a frame.
    void update();

  private:
    explicit Controls(engine::InputSystem& input);
    void updateController(InputDevice& device, const engine::ControllerDevice& raw);
    void updateTouch();
    void updateKeyboard();
    InputDevice* deviceById(int id);
    void markUsed(InputDevice& device);

    engine::InputSystem& input_;
    std::vector<std::unique_ptr<InputDevice>> devices_;  // hardware controllers, in order met
    std::unique_ptr<InputDevice> touch_;
    std::unique_ptr<InputDevice> keyboard_;
    std::unique_ptr<KeyboardProfile> keyboardProfile_;
    int activeId_ = kNoDevice;
    bool controlsEnabled_ = true;
    std::vector<TouchButton> touchButtons_;
    std::optional<TouchStick> stick_;
    long frame_ = 0;

    static constexpr int kNoDevice = -1000;
    static constexpr int kTouchId = -1;
    static constexpr int kKeyboardId = -2;
};

}  // namespace controls
