/*
 * Collects input events in a queue and turns them into per-frame state once a frame. The feeding
 * methods only post; advanceFrame clears last frame's marks, then tries each event in order
 * through apply, which passes touches and controllers on to their own handlers. A handler answers
 * false when the event would hide a change already made this frame, and the event then goes back
 * into the queue for the next one. Queries therefore see a steady picture between two calls of
 * advanceFrame.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

InputSystem& InputSystem::of(World& world) {
    return world.service<InputSystem>();
}

InputSystem::InputSystem(World& world) {
    world.join(FramePhase::Input, FramePriority::kInputState, [this] { advanceFrame(); });
}

void InputSystem::pressKey(KeyCode code) {
    // Count is one past the last slot of keys_, which apply indexes without a check. typeKey
    // ignores both values by itself.
    if (code != KeyCode::None && code != KeyCode::Count)
        post({.kind = Kind::KeyDown, .a = static_cast<int>(code)});
    typeKey(code);
}

bool InputSystem::isEditingKey(KeyCode code) {
    switch (code) {
        case KeyCode::Backspace:
        case KeyCode::Delete:
        case KeyCode::LeftArrow:
        case KeyCode::RightArrow:
        case KeyCode::Home:
        case KeyCode::End:
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
            return true;
        default:
            return false;
    }
}

void InputSystem::typeText(std::string utf8) {
    // Empty text must stay out of the queue, since apply takes a typing event with no text for an
    // editing key.
    if (!utf8.empty())
        post({.kind = Kind::Type, .name = std::move(utf8)});
}

void InputSystem::typeKey(KeyCode code) {
    if (isEditingKey(code))
        post({.kind = Kind::Type, .a = static_cast<int>(code)});
}

void InputSystem::releaseKey(KeyCode code) {
    if (code != KeyCode::None && code != KeyCode::Count)
        post({.kind = Kind::KeyUp, .a = static_cast<int>(code)});
}

void InputSystem::beginTouch(int fingerId, Vector2 position, float pressure) {
    post({.kind = Kind::TouchBegin, .a = fingerId, .position = position, .value = pressure});
}

void InputSystem::moveTouch(int fingerId, Vector2 position, float pressure) {
    post({.kind = Kind::TouchMove, .a = fingerId, .position = position, .value = pressure});
}

void InputSystem::endTouch(int fingerId, Vector2 position) {
    post({.kind = Kind::TouchEnd, .a = fingerId, .position = position});
}

void InputSystem::cancelTouch(int fingerId) {
    post({.kind = Kind::TouchCancel, .a = fingerId});
}

void InputSystem::moveMouse(Vector2 position) {
    post({.kind = Kind::MouseMove, .position = position});
}

void InputSystem::pressMouseButton(int button) {
    // Bad button numbers are dropped here because apply indexes mouse_ directly.
    if (validMouse(button))
        post({.kind = Kind::MouseDown, .a = button});
}

void InputSystem::releaseMouseButton(int button) {
    if (validMouse(button))
        post({.kind = Kind::MouseUp, .a = button});
}

void InputSystem::connectController(int deviceId, std::string name, int buttonCount, int axisCount,
                                    bool standardLayout) {
    // Negative counts become 0, as they would otherwise turn into huge vector sizes when the
    // device is built.
    post({.kind = Kind::Connect,
          .a = deviceId,
          .b = std::max(0, buttonCount),
          .axisCount = std::max(0, axisCount),
          .standardLayout = standardLayout,
          .name = std::move(name)});
}

void InputSystem::disconnectController(int deviceId) {
    post({.kind = Kind::Disconnect, .a = deviceId});
}

void InputSystem::setControllerButton(int deviceId, int button, bool pressed) {
    // Device and button are checked only when the event is applied, because the connection may
    // still be waiting in the queue.
    post({.kind = Kind::PadButton, .a = deviceId, .b = button, .value = pressed ? 1.0f : 0.0f});
}

void InputSystem::setControllerAxis(int deviceId, int axis, float value) {
    post({.kind = Kind::PadAxis, .a = deviceId, .b = axis, .value = value});
}

bool InputSystem::anyKeyHeld() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const ButtonState& k) { return k.held; });
}

bool InputSystem::anyKeyPressed() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const ButtonState& k) { return k.pressedThisFrame; });
}

// The pointer leads into touches_, so use it only within the frame: advanceFrame adds and removes
// entries.
const Touch* InputSystem::findTouch(int fingerId) const {
    for (const auto& touch : touches_)
        if (touch.fingerId == fingerId)
            return &touch;
    return nullptr;
}

const ControllerDevice* InputSystem::controller(int deviceId) const {
    for (const auto& device : controllers_)
        if (device.id() == deviceId)
            return &device;
    return nullptr;
}

void InputSystem::advanceFrame() {
    assertMainThread();
    forgetLastFrame();
    // The queue is taken out first, so that a connection listener can feed new events during the
    // loop without disturbing it.
    auto pending = std::move(queue_);
    queue_.clear();
    std::vector<Event> later;
    std::vector<Item> blocked;
    // Press, release and press of one key, all fed before the same frame, spread over three: the
    // first press applies now and blocks the release, which blocks the second press. The next
    // frame applies the release, the one after it the last press.
    for (auto& event : pending) {
        Item item = itemOf(event);
        // A controller button also waits behind a postponed connection or disconnection of its
        // device (group 4). Otherwise a press fed after a waiting connect would find no device and
        // be lost.
        bool waits = std::find(blocked.begin(), blocked.end(), item) != blocked.end() ||
                     (event.kind == Kind::PadButton &&
                      std::find(blocked.begin(), blocked.end(), Item{4, event.a, 0}) != blocked.end());
        if (!waits && apply(event))
            continue;
        // Everything after a postponed event of the same item waits too, so the order holds.
        blocked.push_back(item);
        later.push_back(std::move(event));
    }
    // Events fed by listeners during this phase come after the postponed ones.
    for (auto& event : queue_)
        later.push_back(std::move(event));
    queue_ = std::move(later);
}

void InputSystem::forgetLastFrame() {
    auto reset = [](ButtonState& s) { s.pressedThisFrame = s.releasedThisFrame = false; };
    for (auto& key : keys_)
        reset(key);
    for (auto& button : mouse_)
        reset(button);
    mouseChanged_ = false;
    for (auto& device : controllers_)
        for (auto& button : device.buttons_)
            reset(button);
    controllersChanged_.clear();
    typed_.clear();
    // Ended and cancelled touches stay listed for the one frame that reports them. They must go
    // before the loop below, which overwrites the phase that marks them.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
    });
    for (auto& touch : touches_) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = {};
    }
}

// Events with equal items keep their order when one is postponed. Keys and controller buttons each
// have an item of their own, so one waiting key does not hold up another. All mouse events share
// one, which keeps moves and clicks in sequence, and an axis shares its device's connection item.
InputSystem::Item InputSystem::itemOf(const Event& event) {
    switch (event.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp:
            return {0, event.a, 0};
        case Kind::TouchBegin:
        case Kind::TouchMove:
        case Kind::TouchEnd:
        case Kind::TouchCancel:
            return {1, event.a, 0};
        case Kind::MouseMove:
        case Kind::MouseDown:
        case Kind::MouseUp:
            return {2, 0, 0};
        case Kind::PadButton:
            return {3, event.a, event.b};
        case Kind::Connect:
        case Kind::Disconnect:
        case Kind::PadAxis:
            return {4, event.a, 0};
        case Kind::Type:
            return {5, 0, 0};
    }
    return {};
}

// An event refused with false is tried again next frame, so a refusal must leave the state
// untouched.
bool InputSystem::apply(const Event& event) {
    switch (event.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp:
            return applyButton(keys_[static_cast<size_t>(event.a)], event.kind == Kind::KeyDown);
        case Kind::MouseMove:
            // A move after a press or release of this frame belongs to the next one, so that the press
            // is seen where it happened.
            if (mouseChanged_)
                return false;
            mousePosition_ = event.position;
            return true;
        case Kind::MouseDown:
        case Kind::MouseUp:
            // One press or release a frame for the whole mouse, not for each button: pressing
            // buttons 0 and 1 together shows over two frames.
            if (mouseChanged_)
                return false;
            if (!applyButton(mouse_[static_cast<size_t>(event.a)], event.kind == Kind::MouseDown))
                return false;
            // A press of a button already held is used up without a change, so it must not block
            // the moves that follow.
            mouseChanged_ = mouse_[static_cast<size_t>(event.a)].changedThisFrame();
            return true;
        case Kind::TouchBegin:
        case Kind::TouchMove:
        case Kind::TouchEnd:
        case Kind::TouchCancel:
            return applyTouch(event);
        case Kind::Connect:
        case Kind::Disconnect:
        case Kind::PadButton:
        case Kind::PadAxis:
            return applyController(event);
        case Kind::Type:
            // Typing never waits: every piece fed before the frame is in it, in order.
            typed_.push_back({.text = event.name,
                              .key = event.name.empty() ? static_cast<KeyCode>(event.a) : KeyCode::None});
            return true;
    }
    return true;
}

bool InputSystem::applyButton(ButtonState& state, bool pressed) {
    // This test comes before the one for a change, so a repeated press is used up at once instead
    // of waiting a frame for nothing.
    if (state.held == pressed)
        return true;  // nothing changes
    if (state.changedThisFrame())
        return false;
    state.held = pressed;
    (pressed ? state.pressedThisFrame : state.releasedThisFrame) = true;
    return true;
}

Touch* InputSystem::touchById(int fingerId) {
    for (auto& touch : touches_)
        if (touch.fingerId == fingerId)
            return &touch;
    return nullptr;
}

bool InputSystem::applyTouch(const Event& event) {
    Touch* touch = touchById(event.a);
    bool endedThisFrame =
        touch && (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Cancelled);
    switch (event.kind) {
        case Kind::TouchBegin:
            // The finger's old touch is still listed as ended; the new one waits until
            // forgetLastFrame has removed it.
            if (endedThisFrame)
                return false;
            // A begin for a finger that is already down counts as a move. If that move has to
            // wait, the begin itself is what stays queued.
            if (touch)
                return applyTouch({.kind = Kind::TouchMove,
                                   .a = event.a,
                                   .position = event.position,
                                   .value = event.value});
            touches_.push_back({.fingerId = event.a, .position = event.position, .pressure = event.value});
            return true;
        case Kind::TouchMove:
            if (!touch)
                return true;  // a finger that is not down: nothing to move
            // Moving now would overwrite Began, and the frame would never show the start of the
            // touch. A move after the end waits too and is then dropped, unless the finger is down
            // again by then.
            if (touch->phase == TouchPhase::Began || endedThisFrame)
                return false;
            // Several moves in one frame add up: x going from 10 to 13 to 18 leaves a delta of 8
            // and the position at 18.
            touch->deltaPosition = touch->deltaPosition + (event.position - touch->position);
            touch->position = event.position;
            touch->pressure = event.value;
            touch->phase = TouchPhase::Moved;
            return true;
        default:  // end or cancel
            if (!touch || endedThisFrame)
                return true;
            // A quick tap still shows Began in one frame and its end in the next.
            if (touch->phase == TouchPhase::Began)
                return false;
            // A cancel carries no position, so the touch stays where it last was.
            if (event.kind == Kind::TouchEnd) {
                touch->deltaPosition = touch->deltaPosition + (event.position - touch->position);
                touch->position = event.position;
            }
            touch->phase = event.kind == Kind::TouchEnd ? TouchPhase::Ended : TouchPhase::Cancelled;
            return true;
    }
}

ControllerDevice* InputSystem::deviceById(int deviceId) {
    for (auto& device : controllers_)
        if (device.id() == deviceId)
            return &device;
    return nullptr;
}

bool InputSystem::applyController(const Event& event) {
    ControllerDevice* device = deviceById(event.a);
    // Kept by id apart from the devices, because a disconnected one is no longer in controllers_.
    // This makes a reconnection in the same frame wait, so listeners hear of the two in separate
    // frames.
    bool changedThisFrame = std::find(controllersChanged_.begin(), controllersChanged_.end(), event.a) !=
                            controllersChanged_.end();
    switch (event.kind) {
        case Kind::Connect:
            if (changedThisFrame)
                return false;
            if (device) {
                Log::warning("[Input] controller " + std::to_string(event.a) + " is already connected");
                return true;
            }
            controllers_.emplace_back(event.a, event.name, event.b, event.axisCount, event.standardLayout);
            controllersChanged_.push_back(event.a);
            // Listeners get a reference into controllers_, which a later connection or
            // disconnection can invalidate; keep the id instead.
            controllerConnected.invoke(controllers_.back());
            return true;
        case Kind::Disconnect: {
            if (changedThisFrame)
                return false;
            if (!device)
                return true;
            // Copied before the erase destroys the device, since the listeners still need the
            // name.
            std::string name = device->name();
            std::erase_if(controllers_, [&](const ControllerDevice& d) { return d.id() == event.a; });
            controllersChanged_.push_back(event.a);
            controllerDisconnected.invoke(event.a, name);
            return true;
        }
        case Kind::PadButton:
            // Input for an unknown device or button is used up, not postponed, so it cannot block
            // the queue.
            if (!device || !device->valid(event.b))
                return true;
            return applyButton(device->buttons_[static_cast<size_t>(event.b)], event.value != 0);
        default:  // axis
            // Axes have no limit of one change a frame: the last value fed wins.
            if (device && event.b >= 0 && event.b < device->axisCount())
                device->axes_[static_cast<size_t>(event.b)] = event.value;
            return true;
    }
}

}  // namespace engine
