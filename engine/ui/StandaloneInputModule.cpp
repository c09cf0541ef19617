/*
 * Polls touches, mouse, keys and controllers and turns them into events on UI objects. Each
 * process call first lets the selected object update, then handles either the touches or the
 * mouse, then navigation if nothing has used the input. For a pointer, the order is raycast, press
 * and release, hover, drag; its PointerEventData in pointers_ carries the press, hover and drag
 * state from one frame to the next. Navigation goes to the event system's selected object, with
 * repeat timing kept in the module between frames.
 */
#include "engine/ui/StandaloneInputModule.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

constexpr int kMousePointer = -1;

// The nearest object that is an ancestor of both, where an object counts as its own ancestor. It
// is nullptr when either is null or they share no tree.
SceneObject* commonRoot(SceneObject* a, SceneObject* b) {
    for (SceneObject* x = a; x; x = x->parent())
        for (SceneObject* y = b; y; y = y->parent())
            if (x == y)
                return x;
    return nullptr;
}

// The axis with the larger magnitude wins and a tie goes to the vertical one: (0.7, 0.7) is Up.
// The dead zone is compared squared, which saves a square root.
MoveDirection directionOf(Vector2 v, float deadZone) {
    if (v.x * v.x + v.y * v.y < deadZone * deadZone)
        return MoveDirection::None;
    if (std::abs(v.x) > std::abs(v.y))
        return v.x > 0 ? MoveDirection::Right : MoveDirection::Left;
    return v.y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

Vector2 vectorOf(MoveDirection d) {
    switch (d) {
        case MoveDirection::Left:
            return {-1, 0};
        case MoveDirection::Right:
            return {1, 0};
        case MoveDirection::Up:
            return {0, 1};
        case MoveDirection::Down:
            return {0, -1};
        case MoveDirection::None:
            break;
    }
    return {};
}

}  // namespace

// Finds or creates the record of a pointer. The record outlives the frame, so only its used flag
// is reset here; created tells the caller to seed the position, without which the first delta
// would be measured from a position never set.
PointerEventData& StandaloneInputModule::pointer(int id, bool& created) {
    auto& slot = pointers_[id];
    created = !slot;
    if (!slot) {
        slot = std::make_unique<PointerEventData>(eventSystem());
        slot->pointerId = id;
    }
    slot->eventSystem = eventSystem();
    slot->used = false;
    return *slot;
}

const PointerEventData* StandaloneInputModule::pointerData(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : it->second.get();
}

// Relies on the object that handleEnterExit stored last, not on a new raycast; a pointer with no
// record is over nothing.
bool StandaloneInputModule::isPointerOverGameObject(int id) const {
    const PointerEventData* data = pointerData(id);
    return data && data->pointerEnter.get() != nullptr;
}

void StandaloneInputModule::raycast(PointerEventData& data) {
    auto hits = eventSystem()->raycastAll(data);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

// Selects the current object again if there is one, otherwise the event system's first choice,
// which may be null.
void StandaloneInputModule::activateModule() {
    EventSystem* system = eventSystem();
    if (!system)
        return;
    SceneObject* toSelect = system->currentSelectedGameObject();
    if (!toSelect)
        toSelect = system->firstSelectedGameObject();
    system->setSelectedGameObject(toSelect);
}

void StandaloneInputModule::deactivateModule() {
    clearSelection();
}

void StandaloneInputModule::clearSelection() {
    // The exits go out before the records are dropped, since pointers_ holds the only list of what
    // each pointer hovers.
    for (auto& [id, data] : pointers_)
        handleEnterExit(*data, nullptr);
    pointers_.clear();
    if (EventSystem* system = eventSystem())
        system->setSelectedGameObject(nullptr);
}

// Consumption runs from first to last: a selected object that uses its update event blocks
// movement, submit and cancel for this frame, and a used move blocks submit and cancel. Pointer
// handling runs regardless, but any touch takes the place of the mouse.
void StandaloneInputModule::process() {
    EventSystem* system = eventSystem();
    if (!system)
        return;
    InputSystem& input = InputSystem::of(world());
    bool used = sendUpdateSelected();
    if (input.touchCount() > 0)
        processTouches(input);
    else
        processMouse(input);
    if (system->sendNavigationEvents) {
        if (!used)
            used = sendMove(input);
        if (!used)
            sendSubmitCancel(input);
    }
}

void StandaloneInputModule::processTouches(InputSystem& input) {
    // Works on a copy, so the loop stays valid if a handler causes the list of touches to change.
    for (const Touch& touch : std::vector(input.touches())) {
        bool created = false;
        PointerEventData& data = pointer(touch.fingerId, created);
        bool pressed = touch.phase == TouchPhase::Began;
        bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled;
        // A finger that has just landed did not travel from its earlier position, so its movement
        // starts at zero.
        if (created || pressed)
            data.position = touch.position;
        data.delta = pressed ? Vector2{} : touch.position - data.position;
        data.position = touch.position;
        data.button = PointerButton::Left;
        // A cancelled touch counts as over nothing, so its release is handled with a null object
        // under the pointer.
        if (touch.phase == TouchPhase::Cancelled)
            data.pointerCurrentRaycast = {};
        else
            raycast(data);
        processPress(data, pressed, released, true);
        if (!released) {
            processMove(data);
            processDrag(data);
        } else {
            // A lifted finger has no hover to keep; processPress has already sent its exits by
            // now.
            pointers_.erase(touch.fingerId);
        }
    }
}

void StandaloneInputModule::processMouse(InputSystem& input) {
    Vector2 position = input.mousePosition();
    bool pressed = input.wasMouseButtonPressed(0);
    bool released = input.wasMouseButtonReleased(0);
    // A mouse that has never moved or clicked is not a pointer: headless runs have none.
    if (!mouseUsed_ && !pressed && !released && position == lastMousePosition_)
        return;
    mouseUsed_ = true;
    bool created = false;
    PointerEventData& data = pointer(kMousePointer, created);
    if (created)
        data.position = position;
    data.delta = position - data.position;
    data.position = position;
    lastMousePosition_ = position;
    data.button = PointerButton::Left;
    raycast(data);
    // The press comes before hover and drag, so a drag target found on this frame is already in
    // place for processDrag.
    processPress(data, pressed, released, false);
    processMove(data);
    processDrag(data);
}

// Clears the selection when a press lands outside the selected object, including on nothing
// selectable. Pressing the selected object again keeps it, without a deselect and a new select.
void StandaloneInputModule::deselectIfSelectionChanged(SceneObject* over, BaseEventData& data) {
    SceneObject* selectable = events::handlerOf<SelectHandler>(over);
    EventSystem* system = eventSystem();
    if (selectable != system->currentSelectedGameObject())
        system->setSelectedGameObject(nullptr, data);
}

// Runs the press and then the release, so a tap that begins and ends within one frame still gets
// both. The release depends on pointerPress, pointerDrag and eligibleForClick as the press, and
// any processDrag in between, left them.
void StandaloneInputModule::processPress(PointerEventData& data, bool pressed, bool released, bool isTouch) {
    SceneObject* over = data.pointerCurrentRaycast.gameObject();
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = {};
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        // Has to precede the down event: a handler may select its own object there, and clearing
        // afterwards would undo that.
        deselectIfSelectionChanged(over, data);
        // A finger has no hover before it lands, so it enters the object before the down event.
        // The mouse gets its enter from processMove.
        if (isTouch && data.pointerEnter.get() != over)
            handleEnterExit(data, over);
        // The press belongs to the object that executeHierarchy returns for the down event or,
        // failing that, to the click handler found from the object hit.
        SceneObject* pressedObject = events::executeHierarchy(over, data, &PointerDownHandler::onPointerDown);
        if (!pressedObject)
            pressedObject = events::handlerOf<PointerClickHandler>(over);
        double now = world().time().unscaledTime;
        // Presses on one object at 1.0, 1.2 and 1.6 seconds count 1, 2, 1: the gap of 0.2 is below
        // 0.3, the gap of 0.4 is not. The gap is measured from the previous press, in unscaled
        // time.
        if (pressedObject && pressedObject == data.lastPress.get())
            data.clickCount = now - data.clickTime < 0.3 ? data.clickCount + 1 : 1;
        else
            data.clickCount = 1;
        data.clickTime = now;
        data.pointerPress = pressedObject;
        data.rawPointerPress = over;
        data.pointerDrag = events::handlerOf<DragHandler>(over);
        // Sent after useDragThreshold was set to true above, so that the handler can switch it off
        // for this press.
        if (data.pointerDrag)
            events::execute(data.pointerDrag.get(), data,
                            &InitializePotentialDragHandler::onInitializePotentialDrag);
    }
    if (released) {
        events::execute(data.pointerPress.get(), data, &PointerUpHandler::onPointerUp);
        SceneObject* clickHandler = events::handlerOf<PointerClickHandler>(over);
        SceneObject* pressedObject = data.pointerPress.get();
        // A click needs the release to resolve to the same object as the press. A release that is
        // no click, but ends a drag, is a drop on whatever lies under the pointer.
        if (pressedObject && pressedObject == clickHandler && data.eligibleForClick)
            events::execute(pressedObject, data, &PointerClickHandler::onPointerClick);
        else if (data.pointerDrag && data.dragging)
            events::executeHierarchy(over, data, &DropHandler::onDrop);
        data.eligibleForClick = false;
        // Remembered before pointerPress is cleared, because the next press compares with it for
        // the click count.
        data.lastPress = data.pointerPress;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
        // The end of the drag follows the drop, and the handler still sees dragging as true.
        if (data.pointerDrag && data.dragging)
            events::execute(data.pointerDrag.get(), data, &EndDragHandler::onEndDrag);
        data.dragging = false;
        data.pointerDrag = nullptr;
        if (isTouch) {
            handleEnterExit(data, nullptr);
        } else if (over != data.pointerEnter.get()) {
            // Passing through nullptr sends an exit to every hovered object, so shared ancestors
            // are left and entered again too.
            handleEnterExit(data, nullptr);
            handleEnterExit(data, over);
        }
    }
}

void StandaloneInputModule::processMove(PointerEventData& data) {
    handleEnterExit(data, data.pointerCurrentRaycast.gameObject());
}

void StandaloneInputModule::processDrag(PointerEventData& data) {
    if (!data.isPointerMoving() || !data.pointerDrag)
        return;
    if (!data.dragging) {
        float threshold = static_cast<float>(eventSystem()->pixelDragThreshold);
        Vector2 moved = data.pressPosition - data.position;
        // With a threshold of 10, a move of (6, 8) from the press position starts the drag, as 36
        // + 64 reaches 100.
        if (!data.useDragThreshold || moved.x * moved.x + moved.y * moved.y >= threshold * threshold) {
            events::execute(data.pointerDrag.get(), data, &BeginDragHandler::onBeginDrag);
            data.dragging = true;
        }
    }
    if (!data.dragging)
        return;
    // When an ancestor drags, say a list around a button, the pressed object gets its up event now
    // and can no longer be clicked. If one object has both roles, the press stays and its release
    // can still be a click.
    if (data.pointerPress.get() != data.pointerDrag.get()) {
        events::execute(data.pointerPress.get(), data, &PointerUpHandler::onPointerUp);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    events::execute(data.pointerDrag.get(), data, &DragHandler::onDrag);
}

// Moves the hover to another object and notifies only the ancestors that differ. Going from A/B/C
// to A/D, C and then B get an exit, D gets an enter, and A hears nothing because it stays hovered.
void StandaloneInputModule::handleEnterExit(PointerEventData& data, SceneObject* newEnter) {
    // Without an old or a new object there is no shared part to spare, so the whole hovered list
    // is told to exit. The loop uses a copy because handlers receive data and could change the
    // list.
    if (!newEnter || !data.pointerEnter) {
        for (auto& hovered : std::vector(data.hovered))
            events::execute(hovered.get(), data, &PointerExitHandler::onPointerExit);
        data.hovered.clear();
        if (!newEnter) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    SceneObject* oldEnter = data.pointerEnter.get();
    if (oldEnter == newEnter)
        return;
    SceneObject* root = commonRoot(oldEnter, newEnter);
    for (SceneObject* t = oldEnter; t && t != root; t = t->parent()) {
        events::execute(t, data, &PointerExitHandler::onPointerExit);
        std::erase_if(data.hovered, [t](const Ref<SceneObject>& h) { return h.get() == t; });
    }
    data.pointerEnter = newEnter;
    for (SceneObject* t = newEnter; t && t != root; t = t->parent()) {
        events::execute(t, data, &PointerEnterHandler::onPointerEnter);
        data.hovered.emplace_back(t);
    }
}

// Gives the selected object its turn each frame before navigation; true means it used the event,
// as a text field might while it takes the keys.
bool StandaloneInputModule::sendUpdateSelected() {
    EventSystem* system = eventSystem();
    SceneObject* selected = system->currentSelectedGameObject();
    if (!selected)
        return false;
    BaseEventData data(system);
    events::execute(selected, data, &UpdateSelectedHandler::onUpdateSelected);
    return data.used;
}

// Sums the held directions of the keys and the controllers, so opposite keys cancel out.
// pressedThisFrame reports a new press, which lets sendMove skip the repeat wait.
Vector2 StandaloneInputModule::rawMove(InputSystem& input, bool& pressedThisFrame) {
    Vector2 v;
    auto key = [&](KeyCode code, Vector2 dir) {
        if (input.isKeyHeld(code))
            v = v + dir;
        pressedThisFrame = pressedThisFrame || input.wasKeyPressed(code);
    };
    key(KeyCode::LeftArrow, {-1, 0});
    key(KeyCode::RightArrow, {1, 0});
    key(KeyCode::UpArrow, {0, 1});
    key(KeyCode::DownArrow, {0, -1});
    bool stickOut = false;
    for (const ControllerDevice& pad : input.controllers()) {
        if (!pad.hasStandardLayout())
            continue;  // its buttons and axes mean something of its own
        auto button = [&](int index, Vector2 dir) {
            if (pad.isButtonHeld(index))
                v = v + dir;
            pressedThisFrame = pressedThisFrame || pad.wasButtonPressed(index);
        };
        button(dpadLeft, {-1, 0});
        button(dpadRight, {1, 0});
        button(dpadUp, {0, 1});
        button(dpadDown, {0, -1});
        // Up is positive in v, so an axis that counts down as positive is negated: a reading of -1
        // becomes +1.
        Vector2 stick{pad.axis(horizontalAxis),
                      pad.axis(verticalAxis) * (verticalAxisDownPositive ? -1.0f : 1.0f)};
        if (stick.length() >= stickDeadZone) {
            v = v + stick;
            stickOut = true;
        }
    }
    // A stick has no press event, so leaving the dead zone stands in for one. A single flag covers
    // all the pads: a second stick pushed while another is out is no new press.
    pressedThisFrame = pressedThisFrame || (stickOut && !stickWasOut_);
    stickWasOut_ = stickOut;
    return v;
}

// Sends a move at once for a new press and repeats it while held. With the defaults, the second
// move comes just over 0.5 seconds after the first and later ones just over 0.1 seconds apart.
bool StandaloneInputModule::sendMove(InputSystem& input) {
    bool pressedThisFrame = false;
    Vector2 movement = rawMove(input, pressedThisFrame);
    if (movement.x == 0 && movement.y == 0) {
        consecutiveMoves_ = 0;
        return false;
    }
    double now = world().time().unscaledTime;
    // A positive dot product means the directions are less than 90 degrees apart, so a wavering
    // stick still counts as held the same way.
    bool similar = movement.x * lastMoveVector_.x + movement.y * lastMoveVector_.y > 0;
    bool allow = pressedThisFrame;
    if (!allow) {
        // The lower bound on the rate prevents a division by zero; a rate of 0 waits 1000 seconds.
        double wait =
            similar && consecutiveMoves_ == 1 ? repeatDelay : 1.0 / std::max(0.001f, inputActionsPerSecond);
        allow = now > previousActionTime_ + wait;
    }
    if (!allow)
        return false;
    AxisEventData data(eventSystem());
    data.moveVector = movement;
    data.moveDir = directionOf(movement, 0.6f);
    // A stick at length 0.55 passes the default dead zone of 0.5 but not the 0.6 used here, since
    // 0.3025 is below 0.36. No event is sent and the repeat count starts over.
    if (data.moveDir == MoveDirection::None) {
        consecutiveMoves_ = 0;
        return false;
    }
    events::execute(eventSystem()->currentSelectedGameObject(), data, &MoveHandler::onMove);
    if (!similar)
        consecutiveMoves_ = 0;
    ++consecutiveMoves_;
    previousActionTime_ = now;
    lastMoveVector_ = movement;
    return data.used;
}

// Submit and cancel on the same frame both go out, in that order and with the same event data.
bool StandaloneInputModule::sendSubmitCancel(InputSystem& input) {
    bool submitNow = input.wasKeyPressed(KeyCode::Return) || input.wasKeyPressed(KeyCode::KeypadEnter) ||
                     input.wasKeyPressed(KeyCode::Space);
    bool cancelNow = input.wasKeyPressed(KeyCode::Escape);
    for (const ControllerDevice& pad : input.controllers()) {
        if (!pad.hasStandardLayout())
            continue;
        submitNow = submitNow || pad.wasButtonPressed(submitButton);
        cancelNow = cancelNow || pad.wasButtonPressed(cancelButton);
    }
    SceneObject* selected = eventSystem()->currentSelectedGameObject();
    if (!selected)
        return false;
    BaseEventData data(eventSystem());
    if (submitNow)
        events::execute(selected, data, &SubmitHandler::onSubmit);
    if (cancelNow)
        events::execute(selected, data, &CancelHandler::onCancel);
    return data.used;
}

// Bypasses the repeat timing and leaves its state alone, so calls may come at any rate without
// disturbing a held key.
void StandaloneInputModule::move(MoveDirection direction) {
    EventSystem* system = eventSystem();
    if (!system || !isActiveAndEnabled() || direction == MoveDirection::None)
        return;
    AxisEventData data(system);
    data.moveDir = direction;
    data.moveVector = vectorOf(direction);
    events::execute(system->currentSelectedGameObject(), data, &MoveHandler::onMove);
}

void StandaloneInputModule::submit() {
    EventSystem* system = eventSystem();
    if (!system || !isActiveAndEnabled())
        return;
    BaseEventData data(system);
    events::execute(system->currentSelectedGameObject(), data, &SubmitHandler::onSubmit);
}

void StandaloneInputModule::cancel() {
    EventSystem* system = eventSystem();
    if (!system || !isActiveAndEnabled())
        return;
    BaseEventData data(system);
    events::execute(system->currentSelectedGameObject(), data, &CancelHandler::onCancel);
}

}  // namespace engine
