/*
 * Computes a rectangle from its anchors, pivot and sizeDelta on demand, asking the parent's
 * RectTransform for its size each time instead of caching one. Positions are kept in two forms,
 * the anchored position and the object's localPosition, and refresh reconciles them, so position
 * reads and writes go through it. World queries bring the ancestors up to date first. Where a
 * canvas drives the object, size and placement come from the canvas instead.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform& RectTransform::of(SceneObject& object) {
    if (auto* existing = object.getComponent<RectTransform>())
        return *existing;
    return object.addComponent<RectTransform>();
}

RectTransform* RectTransform::find(const SceneObject& object) {
    return object.getComponent<RectTransform>();
}

bool RectTransform::drivenByCanvas() const {
    return canvas_ && canvas_->drivesRootRect();
}

// Only the direct parent counts. Without a RectTransform there, the size is zero, the anchors add
// nothing and size() is just sizeDelta.
Vector2 RectTransform::parentSize() const {
    SceneObject* parent = object().parent();
    if (!parent)
        return {};
    if (auto* rt = find(*parent))
        return rt->size();
    return {};
}

Rect RectTransform::parentRect() const {
    SceneObject* parent = object().parent();
    if (!parent)
        return {};
    if (auto* rt = find(*parent))
        return rt->rect();
    return {};
}

// A parent 800 wide, anchors at 0.25 and 0.75 and sizeDelta.x of -20 give 0.5 * 800 - 20 = 380.
// When both anchors coincide, the size is sizeDelta whatever the parent's size.
Vector2 RectTransform::size() const {
    if (drivenByCanvas())
        return canvas_->rootSize();
    Vector2 p = parentSize();
    return {(anchorMax.x - anchorMin.x) * p.x + sizeDelta.x, (anchorMax.y - anchorMin.y) * p.y + sizeDelta.y};
}

Rect RectTransform::rect() const {
    Vector2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// The point between the anchors, at the pivot's fraction, from which the anchored position is
// measured. It is relative to the parent's pivot, as localPosition is: in a parent 800 wide with a
// centred pivot, anchors 0.25 and 0.75 and pivot 0 give -400 + 200 = -200.
Vector2 RectTransform::reference() const {
    Rect p = parentRect();
    Vector2 lo{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
    Vector2 hi{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
    return {lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
}

// written_ remembers the last placement. If localPosition still equals it, nobody moved the
// object, so anchored_ holds and the object follows any change of the parent; if not, anchored_ is
// worked out again from where the object now is. The exact comparison works because written_ holds
// the same values that were stored. z is left alone here.
void RectTransform::refresh() const {
    SceneObject& o = object();
    if (drivenByCanvas()) {
        canvas_->driveRoot(o);
        return;
    }
    Vector2 local{o.localPosition.x, o.localPosition.y};
    Vector2 ref = reference();
    if (local != written_)
        anchored_ = local - ref;  // moved from outside since we last placed it
    Vector2 placed = ref + anchored_;
    o.localPosition.x = placed.x;
    o.localPosition.y = placed.y;
    written_ = placed;
}

Vector2 RectTransform::anchoredPosition() const {
    refresh();
    return anchored_;
}

// The first refresh takes in any outside move. Without it, the second would still find
// localPosition different from written_ and replace the position just set.
void RectTransform::setAnchoredPosition(Vector2 position) {
    refresh();
    anchored_ = position;
    refresh();
}

Vector2 RectTransform::offsetMin() const {
    Vector2 a = anchoredPosition();
    return {a.x - sizeDelta.x * pivot.x, a.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
    Vector2 a = anchoredPosition();
    return {a.x + sizeDelta.x * (1 - pivot.x), a.y + sizeDelta.y * (1 - pivot.y)};
}

// The opposite corner is read before sizeDelta changes, so it stays put. From offsets -50 and 50
// with a centred pivot, setting the minimum to -30 gives a sizeDelta of 80 and an anchored
// position of 10, which keeps the maximum at 50.
void RectTransform::setOffsetMin(Vector2 offset) {
    Vector2 max = offsetMax();
    sizeDelta = {max.x - offset.x, max.y - offset.y};
    setAnchoredPosition({offset.x + sizeDelta.x * pivot.x, offset.y + sizeDelta.y * pivot.y});
}

void RectTransform::setOffsetMax(Vector2 offset) {
    Vector2 min = offsetMin();
    sizeDelta = {offset.x - min.x, offset.y - min.y};
    setAnchoredPosition({min.x + sizeDelta.x * pivot.x, min.y + sizeDelta.y * pivot.y});
}

void RectTransform::stretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    setAnchoredPosition({0, 0});
}

Rect RectTransform::worldRect() const {
    // Parents first: their placement decides where this one lands.
    for (SceneObject* o = object().parent(); o; o = o->parent())
        if (auto* rt = find(*o)) {
            // Called for its refresh, not its result. The nearest ancestor with a RectTransform is
            // enough, since its own call continues upwards.
            rt->worldRect();
            break;
        }
    refresh();
    Vector3 at = object().position();
    Vector3 scale = object().lossyScale();
    Rect r = rect();
    return {at.x + r.x * scale.x, at.y + r.y * scale.y, r.width * scale.x, r.height * scale.y};
}

Vector2 RectTransform::worldCenter() const {
    Rect r = worldRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// The inverse of size(): for 300 units in a parent 800 wide with anchors half the parent apart,
// sizeDelta.x becomes -100. The anchored position is unchanged, so the rectangle grows or shrinks
// about its pivot.
void RectTransform::setSizeWithCurrentAnchors(RectAxis axis, float value) {
    Vector2 p = parentSize();
    if (axis == RectAxis::Horizontal)
        sizeDelta.x = value - (anchorMax.x - anchorMin.x) * p.x;
    else
        sizeDelta.y = value - (anchorMax.y - anchorMin.y) * p.y;
}

void RectTransform::setInsetAndSizeFromParentEdge(RectEdge edge, float inset, float value) {
    bool horizontal = edge == RectEdge::Left || edge == RectEdge::Right;
    bool fromEnd = edge == RectEdge::Right || edge == RectEdge::Top;
    Vector2 a = anchoredPosition();
    float anchor = fromEnd ? 1.0f : 0.0f;
    if (horizontal) {
        anchorMin.x = anchorMax.x = anchor;
        sizeDelta.x = value;
        a.x = fromEnd ? -inset - value * (1 - pivot.x) : inset + value * pivot.x;
    } else {
        anchorMin.y = anchorMax.y = anchor;
        sizeDelta.y = value;
        a.y = fromEnd ? -inset - value * (1 - pivot.y) : inset + value * pivot.y;
    }
    setAnchoredPosition(a);
}

Vector2 RectTransform::worldToLocal(Vector3 world) const {
    // Called to bring the ancestors and this object up to date before position and scale are read.
    worldRect();
    Vector3 at = object().position();
    Vector3 scale = object().lossyScale();
    // An axis with zero scale yields 0 instead of a division by zero.
    return {scale.x != 0 ? (world.x - at.x) / scale.x : 0, scale.y != 0 ? (world.y - at.y) / scale.y : 0};
}

Vector3 RectTransform::localToWorld(Vector2 local) const {
    worldRect();
    Vector3 at = object().position();
    Vector3 scale = object().lossyScale();
    return {at.x + local.x * scale.x, at.y + local.y * scale.y, at.z};
}

// The point is taken at the object's z distance from the camera. When the result is false, local
// keeps its old value.
bool RectTransform::screenPointToLocal(Vector2 screen, const Camera* camera, Vector2& local) const {
    Vector3 world{screen.x, screen.y, 0};
    if (camera) {
        float distance = object().position().z - camera->object().position().z;
        if (distance < 0)
            return false;
        world = camera->screenToWorld(Vector3{screen.x, screen.y, distance});
    }
    local = worldToLocal(world);
    return true;
}

}  // namespace engine
