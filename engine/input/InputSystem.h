#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/core/WorldService.h"
#include "engine/input/ButtonState.h"
#include "engine/input/ControllerDevice.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class World;

// The input of one world. Events are fed from outside (tests, the headless script runner, the desktop
// window) between or during frames and take effect at the Input phase of the next frame, which is the
// frame whose "this frame" queries see them. A key, button or finger changes at most once a frame: a
// press and a release fed before the same frame show as pressed in that frame and released in the next,
// so every press is seen held for at least one frame. Main thread only.
//
// Typing is a stream of its own beside the keys: the characters a keyboard or an input method produced
// (text events, in UTF-8) and the editing keys pressed, in the order they came. All of it shows in the
// next frame, however much was typed before it, so fast typing keeps its order and its repeated letters.
class InputSystem : public WorldService {
  public:
    // One piece of typing: characters, or an editing key (Backspace, Delete, the arrows, Home, End,
    // Return and the keypad's Enter) when text is empty.
    struct Typed {
        std::string text;
        KeyCode key = KeyCode::None;
    };
    static bool isEditingKey(KeyCode code);

    static constexpr ServiceSlot kServiceSlot = ServiceSlot::Input;
    static constexpr int kMouseButtons = 3;  // 0 primary, 1 secondary, 2 middle

    // The input of a world, made on first use; it lives as long as the world.
    static InputSystem& of(World& world);

    // Feeding.
    void pressKey(KeyCode code);
    void releaseKey(KeyCode code);
    void tapKey(KeyCode code) {  // pressed this frame, released the next
        pressKey(code);
        releaseKey(code);
    }
    // Characters typed (UTF-8; invalid bytes are dropped when they are read).
    void typeText(std::string utf8);
    // An editing key typed again while it is held (a keyboard's repeat): typing only, not a key press.
    // A press of an editing key (pressKey) types it too.
    void typeKey(KeyCode code);
    void beginTouch(int fingerId, Vector2 position, float pressure = 1);
    void moveTouch(int fingerId, Vector2 position, float pressure = 1);
    void endTouch(int fingerId, Vector2 position);
    void cancelTouch(int fingerId);
    void moveMouse(Vector2 position);
    void pressMouseButton(int button);
    void releaseMouseButton(int button);
    // standardLayout false: a joystick whose buttons and axes are in its own order.
    void connectController(int deviceId, std::string name, int buttonCount, int axisCount,
                           bool standardLayout = true);
    void disconnectController(int deviceId);
    void setControllerButton(int deviceId, int button, bool pressed);
    void setControllerAxis(int deviceId, int axis, float value);

    // The current frame.
    bool isKeyHeld(KeyCode code) const { return keys_[index(code)].held; }
    bool wasKeyPressed(KeyCode code) const { return keys_[index(code)].pressedThisFrame; }
    bool wasKeyReleased(KeyCode code) const { return keys_[index(code)].releasedThisFrame; }
    bool anyKeyHeld() const;
    bool anyKeyPressed() const;
    // What was typed for this frame, in order.
    const std::vector<Typed>& typedThisFrame() const { return typed_; }

    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch* findTouch(int fingerId) const;

    Vector2 mousePosition() const { return mousePosition_; }
    bool isMouseButtonHeld(int button) const { return validMouse(button) && mouse_[button].held; }
    bool wasMouseButtonPressed(int button) const {
        return validMouse(button) && mouse_[button].pressedThisFrame;
    }
    bool wasMouseButtonReleased(int button) const {
        return validMouse(button) && mouse_[button].releasedThisFrame;
    }

    // Connected controllers, in the order they were connected.
    const std::vector<ControllerDevice>& controllers() const { return controllers_; }
    const ControllerDevice* controller(int deviceId) const;

    // Fired at the Input phase when a connection or disconnection takes effect.
    Signal<const ControllerDevice&> controllerConnected;
    Signal<int, const std::string&> controllerDisconnected;  // device id, name

    // Applies what was fed: the world's Input phase calls this.
    void advanceFrame();

  private:
    enum class Kind {
        KeyDown,
        KeyUp,
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel,
        MouseMove,
        MouseDown,
        MouseUp,
        Connect,
        Disconnect,
        PadButton,
        PadAxis,
        Type
    };
    struct Event {
        Kind kind;
        int a = 0;  // key, finger, mouse button or device id
        int b = 0;  // controller button or axis
        Vector2 position;
        float value = 0;
        int axisCount = 0;
        bool standardLayout = true;
        std::string name;
    };
    struct Item {  // what an event changes; one change per item and frame
        int group, a, b;
        friend bool operator==(const Item&, const Item&) = default;
    };

    friend class World;
    explicit InputSystem(World& world);
    static size_t index(KeyCode code) { return static_cast<size_t>(code); }
    static bool validMouse(int button) { return button >= 0 && button < kMouseButtons; }
    static Item itemOf(const Event& event);
    void post(Event event) { queue_.push_back(std::move(event)); }
    void forgetLastFrame();
    // False when the event must wait for the next frame.
    bool apply(const Event& event);
    bool applyButton(ButtonState& state, bool pressed);
    bool applyTouch(const Event& event);
    bool applyController(const Event& event);
    Touch* touchById(int fingerId);
    ControllerDevice* deviceById(int deviceId);

    std::array<ButtonState, static_cast<size_t>(KeyCode::Count)> keys_{};
    std::array<ButtonState, kMouseButtons> mouse_{};
    Vector2 mousePosition_;
    bool mouseChanged_ = false;
    std::vector<Touch> touches_;
    std::vector<ControllerDevice> controllers_;
    std::vector<int> controllersChanged_;  // connected or disconnected this frame
    std::vector<Typed> typed_;
    std::vector<Event> queue_;
};

}  // namespace engine
