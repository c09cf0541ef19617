/*
 * Turns each frame's raw controller, keyboard and touch input into devices with named controls,
 * and keeps track of the device used last. The world's Input phase calls update(), which first
 * saves the old held states, then drops controllers that went away, and then reads controllers,
 * keyboard and touch in that order. All three readers write through InputControl::set and report
 * use through markUsed, so when several devices are used in one frame the one read last becomes
 * active. The on-screen buttons and stick are set up by the caller between frames and keep their
 * state here.
 */
#include "platform/controls/Controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "platform/controls/KeyboardProfile.h"

namespace controls {
namespace {

struct NamedType {
    ControlType type;
    const char* name;
};

constexpr NamedType kNames[] = {
    {ControlType::LeftStickUp, "LeftStickUp"},
    {ControlType::LeftStickDown, "LeftStickDown"},
    {ControlType::LeftStickLeft, "LeftStickLeft"},
    {ControlType::LeftStickRight, "LeftStickRight"},
    {ControlType::LeftStickButton, "LeftStickButton"},
    {ControlType::RightStickUp, "RightStickUp"},
    {ControlType::RightStickDown, "RightStickDown"},
    {ControlType::RightStickLeft, "RightStickLeft"},
    {ControlType::RightStickRight, "RightStickRight"},
    {ControlType::RightStickButton, "RightStickButton"},
    {ControlType::DPadUp, "DPadUp"},
    {ControlType::DPadDown, "DPadDown"},
    {ControlType::DPadLeft, "DPadLeft"},
    {ControlType::DPadRight, "DPadRight"},
    {ControlType::LeftTrigger, "LeftTrigger"},
    {ControlType::RightTrigger, "RightTrigger"},
    {ControlType::LeftBumper, "LeftBumper"},
    {ControlType::RightBumper, "RightBumper"},
    {ControlType::Action1, "Action1"},
    {ControlType::Action2, "Action2"},
    {ControlType::Action3, "Action3"},
    {ControlType::Action4, "Action4"},
    {ControlType::Action5, "Action5"},
    {ControlType::Action6, "Action6"},
    {ControlType::Action7, "Action7"},
    {ControlType::Action8, "Action8"},
    {ControlType::Action9, "Action9"},
    {ControlType::Action10, "Action10"},
    {ControlType::Action11, "Action11"},
    {ControlType::Action12, "Action12"},
    {ControlType::Back, "Back"},
    {ControlType::Start, "Start"},
    {ControlType::Select, "Select"},
    {ControlType::System, "System"},
    {ControlType::Options, "Options"},
    {ControlType::Pause, "Pause"},
    {ControlType::Menu, "Menu"},
    {ControlType::Share, "Share"},
    {ControlType::Home, "Home"},
    {ControlType::View, "View"},
    {ControlType::Power, "Power"},
    {ControlType::Capture, "Capture"},
    {ControlType::Plus, "Plus"},
    {ControlType::Minus, "Minus"},
    {ControlType::LeftStickX, "LeftStickX"},
    {ControlType::LeftStickY, "LeftStickY"},
    {ControlType::RightStickX, "RightStickX"},
    {ControlType::RightStickY, "RightStickY"},
    {ControlType::DPadX, "DPadX"},
    {ControlType::DPadY, "DPadY"},
};

// The standard gamepad layout's buttons (see engine::StandaloneInputModule) as named controls.
constexpr ControlType kStandardButtons[] = {
    ControlType::Action1,
    ControlType::Action2,
    ControlType::Action3,
    ControlType::Action4,
    ControlType::LeftBumper,
    ControlType::RightBumper,
    ControlType::LeftTrigger,
    ControlType::RightTrigger,
    ControlType::Back,
    ControlType::Start,
    ControlType::LeftStickButton,
    ControlType::RightStickButton,
    ControlType::DPadUp,
    ControlType::DPadDown,
    ControlType::DPadLeft,
    ControlType::DPadRight,
    ControlType::Home,
};
// Raw axes that may carry the triggers' analog travel; a controller with fewer axes falls back to
// the plain buttons.
constexpr int kLeftTriggerAxis = 4, kRightTriggerAxis = 5;

// The world makes its run state without arguments, while Controls needs the input system, so the
// state is this holder and of() fills it.
struct Hook {
    std::unique_ptr<Controls> controls;
};

}  // namespace

std::string controlTypeName(ControlType type) {
    // Generic controls are named by their offset: 403 gives "Analog3" and 507 gives "Button7". 420
    // lies past both the analog range and the table, so it gives the empty text, as None does.
    int n = static_cast<int>(type);
    if (n >= static_cast<int>(ControlType::Analog0) &&
        n < static_cast<int>(ControlType::Analog0) + kGenericCount)
        return "Analog" + std::to_string(n - static_cast<int>(ControlType::Analog0));
    if (n >= static_cast<int>(ControlType::Button0) &&
        n < static_cast<int>(ControlType::Button0) + kGenericCount)
        return "Button" + std::to_string(n - static_cast<int>(ControlType::Button0));
    for (const auto& named : kNames)
        if (named.type == type)
            return named.name;
    return {};
}

std::optional<ControlType> controlTypeFromName(std::string_view name) {
    // Only the table is searched, so "Analog3" yields nothing although controlTypeName can produce
    // it.
    for (const auto& named : kNames)
        if (named.name == name)
            return named.type;
    return std::nullopt;
}

void InputControl::set(float value, bool held) {
    value_ = value;
    held_ = held;
    // This only ever switches on: a stick that once read 0.01 counts as active from then on, even
    // after it returns to 0.
    if (value != 0 || held)
        active_ = true;
}

InputDevice::InputDevice(int id, std::string name, bool known, bool touch)
    : id_(id), name_(std::move(name)), known_(known), touch_(touch) {}

const InputControl* InputDevice::GetControl(ControlType type) const {
    for (const auto& control : controls_)
        if (control.type() == type)
            return &control;
    return nullptr;
}

InputControl* InputDevice::control(ControlType type) {
    // Reuses the const lookup; the cast only takes back the const added on this line.
    return const_cast<InputControl*>(static_cast<const InputDevice*>(this)->GetControl(type));
}

InputControl& InputDevice::add(ControlType type, std::string handle, bool alias) {
    // The returned reference holds until the next add, which may move the vector's elements.
    controls_.emplace_back(type, std::move(handle), alias);
    return controls_.back();
}

void InputDevice::endFrame() {
    for (auto& control : controls_)
        control.endFrame();
}

Controls& Controls::of(engine::World& world) {
    auto& hook = world.runState<Hook>();
    // The update is joined to the frame only when the controls are made, so asking again does not
    // make it run twice a frame. The callback keeps a plain pointer, which stays valid because the
    // object sits on the heap and the holder never replaces it.
    if (!hook.controls) {
        auto& input = engine::InputSystem::of(world);
        hook.controls.reset(new Controls(input));
        Controls* controls = hook.controls.get();
        // After the engine's input state, which takes the frame's events.
        world.join(engine::FramePhase::Input, engine::FramePriority::kControls,
                   [controls] { controls->update(); });
    }
    return *hook.controls;
}

Controls& Controls::current() {
    return of(engine::World::current());
}

Controls::Controls(engine::InputSystem& input)
    : input_(input), touch_(std::make_unique<InputDevice>(kTouchId, InputDevice::kTouchName, true, true)) {
    // These controls exist before any on-screen button is placed, so looking them up on the touch
    // device finds a released control rather than nullptr.
    for (ControlType type :
         {ControlType::Action1, ControlType::Action2, ControlType::Action3, ControlType::Action4,
          ControlType::Action5, ControlType::Action6, ControlType::Action7, ControlType::LeftBumper,
          ControlType::RightBumper, ControlType::LeftTrigger, ControlType::RightTrigger})
        touch_->add(type, controlTypeName(type));
}

Controls::~Controls() = default;

void Controls::UseKeyboard(KeyboardProfile profile) {
    // The profile must be stored first, as the device's controls are built from it. A second call
    // starts over with a new device: its controls are released and it has never been used, so a
    // key still held reads as newly pressed in the next update.
    keyboardProfile_ = std::make_unique<KeyboardProfile>(std::move(profile));
    keyboard_ = std::make_unique<InputDevice>(kKeyboardId, InputDevice::kKeyboardName, true, false);
    for (ControlType type : keyboardProfile_->controls())
        keyboard_->add(type, controlTypeName(type));
    // The new device has not been used yet, so it does not inherit the active place of the one it
    // replaces.
    if (activeId_ == kKeyboardId)
        activeId_ = kNoDevice;
}

std::vector<std::string> Controls::KeyboardKeysOf(ControlType type) const {
    std::vector<std::string> names;
    if (keyboardProfile_)
        for (engine::KeyCode key : keyboardProfile_->keysOf(type))
            names.emplace_back(engine::keyCodeName(key));
    return names;
}

const InputDevice* Controls::ActiveDevice() const {
    // Touch and keyboard are not in devices_, so their fixed ids are checked before the search.
    if (activeId_ == kTouchId)
        return touch_.get();
    if (activeId_ == kKeyboardId)
        return keyboard_.get();
    for (const auto& device : devices_)
        if (device->id() == activeId_)
            return device.get();
    return nullptr;
}

std::string Controls::ActiveDeviceName() const {
    const InputDevice* device = ActiveDevice();
    return device ? device->name() : InputDevice::kNoneName;
}

void Controls::SetControlsEnabled(bool enabled) {
    controlsEnabled_ = enabled;
}

void Controls::SetTouchButton(ControlType type, engine::Rect area) {
    // There is at most one button per control type. Placing it again only moves it, and its held
    // state stands until the next update.
    for (auto& button : touchButtons_)
        if (button.type == type) {
            button.area = area;
            return;
        }
    touchButtons_.push_back({.type = type, .area = area});
    // Types outside the constructor's list get their control here, once; it stays on the device
    // when the button is removed.
    if (!touch_->GetControl(type))
        touch_->add(type, controlTypeName(type));
}

void Controls::RemoveTouchButton(ControlType type) {
    // The control itself is not touched here. The next update finds no held button of this type
    // and releases it, so a button removed under a finger still gives one WasReleased frame.
    std::erase_if(touchButtons_, [type](const TouchButton& b) { return b.type == type; });
}

void Controls::SetTouchStick(engine::Rect area, float radius) {
    // An existing stick is moved, not remade, so the finger on it, its snapping and its dead zone
    // survive a change of layout.
    if (!stick_)
        stick_.emplace();
    stick_->area = area;
    // updateTouch divides by the radius, so zero and negative values become 1.
    stick_->radius = radius > 0 ? radius : 1;
}

void Controls::SetTouchStickSnap(bool snap) {
    // Without a stick the setting is dropped, not remembered: SetTouchStick has to come first, and
    // again after RemoveTouchStick.
    if (stick_)
        stick_->snap = snap;
}

void Controls::SetTouchStickDeadZone(float fraction) {
    if (stick_)
        stick_->deadZone = fraction;
}

int TouchStick::SnapSlot(float angleDegrees) {
    // fmod keeps the sign of its argument, so -90 stays -90 and is then lifted to 270.
    float a = std::fmod(angleDegrees, 360.0f);
    if (a < 0)
        a += 360;
    // Adding half a slot centres each slot on its direction. 22.5 gives 45 / 45 = slot 1, 270
    // gives 292.5 / 45 = 6.5 and so slot 6, and 340 gives 362.5 / 45 = 8.05, which the remainder
    // wraps from 8 to slot 0.
    return static_cast<int>(std::floor((a + 22.5f) / 45.0f)) % 8;
}

engine::Vector2 TouchStick::SlotDirection(int slot) {
    static constexpr float kDirections[8][2] = {{0, 1},  {1, 1},   {1, 0},  {1, -1},
                                                {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    // The double remainder also brings negative slots into the table: -1 becomes 7, up and left.
    const auto& d = kDirections[((slot % 8) + 8) % 8];
    return {d[0], d[1]};
}

void Controls::RemoveTouchStick() {
    stick_.reset();
}

InputDevice* Controls::deviceById(int id) {
    for (auto& device : devices_)
        if (device->id() == id)
            return device.get();
    return nullptr;
}

void Controls::markUsed(InputDevice& device) {
    // The frame number is kept as well as the active id, so that update() can find a successor
    // when the active device goes away.
    device.lastUsedFrame_ = frame_;
    activeId_ = device.id();
}

void Controls::update() {
    engine::assertMainThread();
    ++frame_;
    // This has to come before any control is set: it saves last frame's held state, against which
    // WasPressed and WasReleased compare the new one.
    for (auto& device : devices_)
        device->endFrame();
    touch_->endFrame();
    if (keyboard_)
        keyboard_->endFrame();

    // Devices that went away; the active one hands over to the one used most recently.
    const auto& raw = input_.controllers();
    // Erasing a controller frees its InputDevice, so a pointer taken from ActiveDevice() or
    // Devices() should not be kept across updates.
    std::erase_if(devices_, [&](const std::unique_ptr<InputDevice>& device) {
        return std::none_of(raw.begin(), raw.end(),
                            [&](const engine::ControllerDevice& r) { return r.id() == device->id(); });
    });
    // Touch and keyboard are excluded because deviceById searches only the hardware controllers
    // and would take them for gone.
    if (activeId_ != kNoDevice && activeId_ != kTouchId && activeId_ != kKeyboardId &&
        !deviceById(activeId_)) {
        activeId_ = kNoDevice;
        // -1 is also the frame of a device never used, so the strict comparisons below pass over
        // such devices. They also settle ties in favour of the earlier candidate: with touch at
        // frame 40 and keyboard and a controller both at 52, the keyboard is chosen. If none was
        // ever used, there is no active device.
        long best = -1;
        if (touch_->lastUsedFrame() >= 0) {
            best = touch_->lastUsedFrame();
            activeId_ = kTouchId;
        }
        if (keyboard_ && keyboard_->lastUsedFrame() > best) {
            best = keyboard_->lastUsedFrame();
            activeId_ = kKeyboardId;
        }
        for (const auto& device : devices_)
            if (device->lastUsedFrame() > best) {
                best = device->lastUsedFrame();
                activeId_ = device->id();
            }
    }

    for (const auto& r : raw) {
        InputDevice* device = deviceById(r.id());
        if (!device) {
            bool known = r.hasStandardLayout();
            // Devices are held by pointer, so the list can grow without moving those already in
            // it.
            devices_.push_back(std::make_unique<InputDevice>(
                r.id(), known ? r.name() : InputDevice::kUnknownName, known, false));
            device = devices_.back().get();
            if (known) {
                for (ControlType type : kStandardButtons)
                    device->add(type, controlTypeName(type));
                for (ControlType type : {ControlType::LeftStickX, ControlType::LeftStickY,
                                         ControlType::RightStickX, ControlType::RightStickY})
                    device->add(type, controlTypeName(type));
                // Only the left stick's halves are added, marked as aliases because they repeat
                // what the two stick axes already report.
                for (ControlType type : {ControlType::LeftStickUp, ControlType::LeftStickDown,
                                         ControlType::LeftStickLeft, ControlType::LeftStickRight})
                    device->add(type, controlTypeName(type), true);
            } else {
                // The count is capped at kGenericCount because only that many numbers have a name.
                // The handle has a space, "Button 3", unlike the type's name, "Button3".
                for (int i = 0; i < std::min(r.buttonCount(), kGenericCount); ++i)
                    device->add(genericButton(i), "Button " + std::to_string(i));
                for (int i = 0; i < std::min(r.axisCount(), kGenericCount); ++i)
                    device->add(analog(i), "Analog " + std::to_string(i));
            }
            markUsed(*device);  // a controller that arrives takes over
        }
        // A controller just met is read in the same frame, so a button already down on arrival
        // reads as pressed at once.
        updateController(*device, r);
    }
    updateKeyboard();
    updateTouch();
}

void Controls::updateKeyboard() {
    if (!keyboard_)
        return;
    bool pressed = false;
    for (auto& control : keyboard_->controls_) {
        bool held = false;
        // Several keys may drive one control, which stays held while any of them is down. Pressing
        // a second such key does not make WasPressed true again, but it does count as use of the
        // keyboard.
        for (engine::KeyCode key : keyboardProfile_->keysOf(control.type())) {
            held = held || input_.isKeyHeld(key);
            pressed = pressed || input_.wasKeyPressed(key);
        }
        control.set(held ? 1.0f : 0.0f, held);
    }
    auto held = [&](ControlType type) { return keyboard_->IsPressed(type) ? 1.0f : 0.0f; };
    // This reads the controls set just above, so it must follow the loop. Opposite keys cancel out
    // (1 - 1 = 0), a direction the profile leaves out counts as 0, and two keys give (1, 1), which
    // is longer than 1.
    keyboard_->direction_ = {held(ControlType::DPadRight) - held(ControlType::DPadLeft),
                             held(ControlType::DPadUp) - held(ControlType::DPadDown)};
    // A key going down makes the keyboard the device in use, as a press on a pad does; releasing one
    // that was held since before another device took over does not take it back.
    if (pressed)
        markUsed(*keyboard_);
}

void Controls::updateController(InputDevice& device, const engine::ControllerDevice& raw) {
    bool used = false;
    auto set = [&](InputControl& control, float value, bool held) {
        // The control still has last frame's state here, so the comparison must come before set.
        // Both a press and a release count as use; a change of value alone does not, so a drifting
        // stick cannot take over from another device.
        if (held != control.IsPressed())
            used = true;
        control.set(value, held);
    };
    if (!device.isKnown()) {
        for (auto& control : device.controls_) {
            int n = static_cast<int>(control.type());
            // A device without a known layout has only analog controls (from 400) and buttons
            // (from 500), so one comparison tells them apart: 502 is raw button 2, 403 is raw axis
            // 3.
            if (n >= static_cast<int>(ControlType::Button0)) {
                bool held = raw.isButtonHeld(n - static_cast<int>(ControlType::Button0));
                set(control, held ? 1.0f : 0.0f, held);
            } else {
                // An axis keeps its sign in the value but is held in either direction: -0.8 reads
                // as -0.8 and pressed.
                float v = raw.axis(n - static_cast<int>(ControlType::Analog0));
                set(control, v, std::fabs(v) > InputControl::kPressThreshold);
            }
        }
        device.direction_ = {};
    } else {
        // The position in kStandardButtons is the raw button number, so the table's order must not
        // change: LeftTrigger stands at 6 and reads raw button 6.
        for (size_t i = 0; i < std::size(kStandardButtons); ++i) {
            InputControl* control = device.control(kStandardButtons[i]);
            bool held = raw.isButtonHeld(static_cast<int>(i));
            float value = held ? 1.0f : 0.0f;
            // The analog axis gives the value and the raw button alone decides the held state, so
            // a trigger may read 0.3 and not be pressed. Negative readings count as 0.
            if (kStandardButtons[i] == ControlType::LeftTrigger && raw.axisCount() > kLeftTriggerAxis)
                value = std::max(0.0f, raw.axis(kLeftTriggerAxis));
            if (kStandardButtons[i] == ControlType::RightTrigger && raw.axisCount() > kRightTriggerAxis)
                value = std::max(0.0f, raw.axis(kRightTriggerAxis));
            // Keeps a pressed trigger from reading 0 when its axis reports no travel.
            if (held && value == 0)
                value = 1;
            set(*control, value, held);
        }
        // The raw layout's y points down; ours points up.
        float lx = raw.axis(0), ly = -raw.axis(1), rx = raw.axis(2), ry = -raw.axis(3);
        set(*device.control(ControlType::LeftStickX), lx, false);
        set(*device.control(ControlType::LeftStickY), ly, false);
        set(*device.control(ControlType::RightStickX), rx, false);
        set(*device.control(ControlType::RightStickY), ry, false);
        // Each half reads one side of an axis as a button, held beyond the threshold: with ly =
        // -0.7, up reads 0 and down reads 0.7 and held, while exactly 0.5 is not held. The stick
        // axes themselves are set as never held, so these halves are how moving the left stick
        // counts as use.
        auto half = [&](ControlType type, float v) {
            float value = std::max(0.0f, v);
            set(*device.control(type), value, value > InputControl::kPressThreshold);
        };
        half(ControlType::LeftStickUp, ly);
        half(ControlType::LeftStickDown, -ly);
        half(ControlType::LeftStickLeft, -lx);
        half(ControlType::LeftStickRight, lx);
        // Raw buttons 12 to 15 are up, down, left and right, the places the d-pad has in
        // kStandardButtons.
        float dx = (raw.isButtonHeld(15) ? 1.0f : 0.0f) - (raw.isButtonHeld(14) ? 1.0f : 0.0f);
        float dy = (raw.isButtonHeld(12) ? 1.0f : 0.0f) - (raw.isButtonHeld(13) ? 1.0f : 0.0f);
        // The d-pad replaces the stick rather than adding to it. Left and right held together
        // cancel to 0, so with no vertical press the stick shows through.
        device.direction_ = dx != 0 || dy != 0 ? engine::Vector2{dx, dy} : engine::Vector2{lx, ly};
    }
    if (used)
        markUsed(device);
}

void Controls::updateTouch() {
    const auto& touches = input_.touches();
    // The list can still hold touches that ended or were cancelled; these must not hold a button
    // or the stick.
    auto down = [](const engine::Touch& t) {
        return t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Cancelled;
    };
    bool began = std::any_of(touches.begin(), touches.end(),
                             [](const engine::Touch& t) { return t.phase == engine::TouchPhase::Began; });
    // A touch beginning anywhere on the screen counts, on a control or not, and even while the
    // controls are switched off.
    if (began) {
        // Doing this before the buttons and the stick are read lets the touch that switches the
        // controls on also press what lies under it.
        if (enableControlsOnTouch)
            controlsEnabled_ = true;
        markUsed(*touch_);
    }

    for (auto& button : touchButtons_) {
        // Buttons are worked out afresh each frame instead of following a finger, so a finger can
        // slide onto a button or off it, and one finger holds every button whose area contains it.
        button.held = false;
        button.finger = -1;
        // Skipping only after the reset leaves the button released while the controls are off.
        if (!controlsEnabled_)
            continue;
        for (const auto& t : touches)
            if (down(t) && button.area.contains(t.position)) {
                button.held = true;
                button.finger = t.fingerId;
                break;
            }
    }
    // Covers every control of the device, so those without a button are set to released too.
    for (auto& control : touch_->controls_) {
        bool held = std::any_of(touchButtons_.begin(), touchButtons_.end(),
                                [&](const TouchButton& b) { return b.type == control.type() && b.held; });
        control.set(held ? 1.0f : 0.0f, held);
    }

    if (stick_) {
        TouchStick& stick = *stick_;
        const engine::Touch* finger = nullptr;
        // The finger that took the stick keeps it while it is down, even far outside the area.
        if (stick.pressed)
            for (const auto& t : touches)
                if (t.fingerId == stick.finger && down(t))
                    finger = &t;
        // Only a touch that begins inside the area can take a free stick; one that slides in is
        // ignored. When the old finger lifts and a new one lands in the same frame, the new one
        // takes over without a released frame between.
        if (!finger && controlsEnabled_)
            for (const auto& t : touches)
                if (t.phase == engine::TouchPhase::Began && stick.area.contains(t.position)) {
                    finger = &t;
                    break;
                }
        // Switching the controls off also lets go of the finger, so after switching them on again
        // the stick needs a new touch.
        if (!finger || !controlsEnabled_) {
            stick.pressed = false;
            stick.finger = -1;
            stick.direction = {};
            stick.slot = -1;
        } else {
            stick.pressed = true;
            stick.finger = finger->fingerId;
            engine::Vector2 centre{stick.area.x + stick.area.width / 2, stick.area.y + stick.area.height / 2};
            // With an area of 200 by 200 at the origin and radius 100, a finger at (250, 300) is
            // (1.5, 2) from the centre, length 2.5, and is cut to (0.6, 0.8). Inside the radius
            // the offset is kept, so the length tells how far the stick is pushed.
            engine::Vector2 d = (finger->position - centre) * (1.0f / stick.radius);
            float length = std::sqrt(d.x * d.x + d.y * d.y);
            stick.direction = length > 1 ? d * (1.0f / length) : d;
            stick.slot = -1;
            // Only a snapping stick has a dead zone. The length compared is the one before the
            // cut, in fractions of the radius; inside the zone the stick is still pressed but has
            // no direction and no slot.
            if (stick.snap && length < stick.deadZone) {
                stick.direction = {};
            } else if (stick.snap && length > 0) {
                constexpr float kDegrees = 57.29577951f;
                // With x as the first argument the angle starts at up and grows clockwise, as
                // SnapSlot expects: an offset of (1, 0) gives 90 degrees, slot 2, right. An offset
                // of zero never gets here, as its angle of 0 would read as up.
                stick.slot = TouchStick::SnapSlot(std::atan2(d.x, d.y) * kDegrees);
                stick.direction = TouchStick::SlotDirection(stick.slot);
            }
        }
    }
}

}  // namespace controls
