#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

class BaseRaycaster;
class Camera;
class EventSystem;

enum class PointerButton { Left, Right, Middle };
enum class MoveDirection { Left, Up, Right, Down, None };

// What a pointer hit: the object, the raycaster that found it and where it stands in the order of hits.
struct RaycastResult {
    Ref<SceneObject> object;
    BaseRaycaster* module = nullptr;
    float distance = 0;
    int index = 0;
    int depth = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector2 screenPosition;
    SceneObject* gameObject() const { return object.get(); }
    bool isValid() const { return object.get() != nullptr; }
};

class BaseEventData {
  public:
    explicit BaseEventData(EventSystem* system) : eventSystem(system) {}
    virtual ~BaseEventData() = default;
    EventSystem* eventSystem;
    bool used = false;
    void use() { used = true; }
    SceneObject* selectedObject() const;
};

// One pointer (a finger, or the mouse with id -1) as the event system follows it.
class PointerEventData : public BaseEventData {
  public:
    using BaseEventData::BaseEventData;

    int pointerId = 0;
    PointerButton button = PointerButton::Left;
    Vector2 position, delta, pressPosition, scrollDelta;
    Ref<SceneObject> pointerEnter;     // the object the pointer is over
    Ref<SceneObject> pointerPress;     // the object that took the press (down or click handler)
    Ref<SceneObject> rawPointerPress;  // the object hit by the press, handler or not
    Ref<SceneObject> lastPress;
    Ref<SceneObject> pointerDrag;  // the object that takes the drag
    RaycastResult pointerCurrentRaycast, pointerPressRaycast;
    std::vector<Ref<SceneObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    double clickTime = 0;

    // The camera of the raycaster that made the hit (none for an overlay canvas).
    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;
    bool isPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

class AxisEventData : public BaseEventData {
  public:
    using BaseEventData::BaseEventData;
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

// The notifications the event system sends. A component (on the object hit, or the nearest object above
// it that has one) receives what it implements.
class PointerEnterHandler {
  public:
    virtual ~PointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEventData&) = 0;
};
class PointerExitHandler {
  public:
    virtual ~PointerExitHandler() = default;
    virtual void onPointerExit(PointerEventData&) = 0;
};
class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData&) = 0;
};
class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData&) = 0;
};
class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData&) = 0;
};
class InitializePotentialDragHandler {
  public:
    virtual ~InitializePotentialDragHandler() = default;
    virtual void onInitializePotentialDrag(PointerEventData&) = 0;
};
class BeginDragHandler {
  public:
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData&) = 0;
};
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void onDrag(PointerEventData&) = 0;
};
class EndDragHandler {
  public:
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(PointerEventData&) = 0;
};
class DropHandler {
  public:
    virtual ~DropHandler() = default;
    virtual void onDrop(PointerEventData&) = 0;
};
class ScrollHandler {
  public:
    virtual ~ScrollHandler() = default;
    virtual void onScroll(PointerEventData&) = 0;
};
class UpdateSelectedHandler {
  public:
    virtual ~UpdateSelectedHandler() = default;
    virtual void onUpdateSelected(BaseEventData&) = 0;
};
class SelectHandler {
  public:
    virtual ~SelectHandler() = default;
    virtual void onSelect(BaseEventData&) = 0;
};
class DeselectHandler {
  public:
    virtual ~DeselectHandler() = default;
    virtual void onDeselect(BaseEventData&) = 0;
};
class MoveHandler {
  public:
    virtual ~MoveHandler() = default;
    virtual void onMove(AxisEventData&) = 0;
};
class SubmitHandler {
  public:
    virtual ~SubmitHandler() = default;
    virtual void onSubmit(BaseEventData&) = 0;
};
class CancelHandler {
  public:
    virtual ~CancelHandler() = default;
    virtual void onCancel(BaseEventData&) = 0;
};

// Sending a notification to an object.
namespace events {

// Whether a component takes notifications: an enabled behaviour on an active object, or any other
// component.
bool accepts(const Component& component);

// Calls method on every accepting component of target that implements Handler; true if any did.
template <class Handler, class Data>
bool execute(SceneObject* target, Data& data, void (Handler::*method)(Data&)) {
    if (!target || target->isDestroyed() || !target->activeInHierarchy())
        return false;
    auto components = target->components();  // a handler may add or remove components
    bool handled = false;
    for (auto& c : components) {
        if (c->isDestroyed() || !accepts(*c))
            continue;
        if (auto* h = dynamic_cast<Handler*>(c.get())) {
            (h->*method)(data);
            handled = true;
        }
    }
    return handled;
}

// The object itself or the nearest one above it with an accepting Handler, or nullptr.
template <class Handler>
SceneObject* handlerOf(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->parent()) {
        if (o->isDestroyed() || !o->activeInHierarchy())
            continue;
        for (auto& c : o->components())
            if (!c->isDestroyed() && accepts(*c) && dynamic_cast<Handler*>(c.get()))
                return o;
    }
    return nullptr;
}

// execute() on handlerOf(from); answers the object that handled it.
template <class Handler, class Data>
SceneObject* executeHierarchy(SceneObject* from, Data& data, void (Handler::*method)(Data&)) {
    SceneObject* target = handlerOf<Handler>(from);
    if (target)
        execute(target, data, method);
    return target;
}

}  // namespace events

}  // namespace engine
