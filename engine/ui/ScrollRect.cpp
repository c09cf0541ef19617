/*
 * Moves a content rectangle behind a view rectangle in response to drags, the wheel, inertia and
 * directly set positions. updateBounds() measures both rectangles in the view's local space, and
 * offsetFor() tells how far a proposed move would have to be corrected to keep the view filled.
 * Content moves through its anchored position, so the stored bounds are out of date after a move
 * until they are measured again. lateUpdate() runs the spring and the coasting, estimates velocity
 * during a drag, and reports position changes to listeners.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRuntime.h"

namespace engine {

namespace {
float& at(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float at(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Turns a distance past the edge into a shorter one that grows ever more slowly and stays below
// the view's size, keeping the sign. For 50 past the edge of a view of 200: 50 * 0.55 / 200 is
// 0.1375, 1 - 1 / 1.1375 is about 0.121, giving about 24.
float rubber(float overStretching, float viewSize) {
    return (1 - (1 / ((std::abs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

RectTransform* ScrollRect::viewRect() {
    if (RectTransform* v = viewport.get())
        return v;
    return &RectTransform::of(object());
}

void ScrollRect::updateBounds() {
    RectTransform* view = viewRect();
    Rect v = view->rect();
    view_ = {{v.x, v.y}, {v.x + v.width, v.y + v.height}};
    RectTransform* c = content.get();
    if (!c) {
        // With no content the two bounds are equal, so nothing is hidden and no correction is due.
        content_ = view_;
        return;
    }
    Rect w = c->worldRect();
    Vector2 lo = view->worldToLocal({w.x, w.y, 0});
    Vector2 hi = view->worldToLocal({w.x + w.width, w.y + w.height, 0});
    // The corners are sorted again because the conversion to local space can swap them, for
    // instance under a negative scale.
    content_ = {{std::min(lo.x, hi.x), std::min(lo.y, hi.y)}, {std::max(lo.x, hi.x), std::max(lo.y, hi.y)}};
    // A content smaller than the view is treated as the view's size, placed by the content's pivot.
    Vector2 size = content_.size(), viewSize = view_.size();
    for (int axis = 0; axis < 2; ++axis) {
        float excess = at(viewSize, axis) - at(size, axis);
        if (excess > 0) {
            // With a view of 200, content of 120 and pivot 0.25, the excess of 80 lowers the
            // minimum by 20 and raises the maximum by 60, so both sizes become 200.
            float pivot = at(c->pivot, axis);
            at(content_.min, axis) -= excess * pivot;
            at(content_.max, axis) += excess * (1 - pivot);
        }
    }
}

float ScrollRect::normalized(int axis) {
    UIRuntime::of(world()).refreshLayout();
    updateBounds();
    // The part of the content that does not fit in the view. With the view at 0 to 200 and the
    // content at -150 to 250, 200 is hidden and the result is 150 / 200 = 0.75.
    float hidden = at(content_.size(), axis) - at(view_.size(), axis);
    // With nothing hidden the division has no meaning, so the answer is one of the two ends,
    // depending on which side of the view's minimum the content starts.
    if (hidden <= 0)
        return at(view_.min, axis) > at(content_.min, axis) ? 1.0f : 0.0f;
    return (at(view_.min, axis) - at(content_.min, axis)) / hidden;
}

void ScrollRect::setNormalized(float value, int axis) {
    RectTransform* c = content.get();
    if (!c)
        return;
    UIRuntime::of(world()).refreshLayout();
    updateBounds();
    float hidden = at(content_.size(), axis) - at(view_.size(), axis);
    // The inverse of normalized(): for value 0.25, 200 hidden and a view starting at 0, the
    // content's minimum belongs at -50.
    float minPosition = at(view_.min, axis) - value * hidden;
    Vector2 pos = c->anchoredPosition();
    float moved = minPosition - at(content_.min, axis);
    // A negligible difference neither moves the content nor stops its velocity on this axis.
    if (std::abs(moved) > 0.001f) {
        at(pos, axis) += moved;
        c->setAnchoredPosition(pos);
        at(velocity_, axis) = 0;
    }
    reportIfChanged();
}

Vector2 ScrollRect::normalizedPosition() {
    return {normalized(0), normalized(1)};
}
void ScrollRect::setNormalizedPosition(Vector2 p) {
    // Each axis is applied and reported separately, so a change in both can raise onValueChanged
    // twice, first with the old y.
    setNormalized(p.x, 0);
    setNormalized(p.y, 1);
}
float ScrollRect::horizontalNormalizedPosition() {
    return normalized(0);
}
void ScrollRect::setHorizontalNormalizedPosition(float v) {
    setNormalized(v, 0);
}
float ScrollRect::verticalNormalizedPosition() {
    return normalized(1);
}
void ScrollRect::setVerticalNormalizedPosition(float v) {
    setNormalized(v, 1);
}

// Gives the correction to add after moving the content by delta. With the view at 0 to 200 and
// content at -150 to 250, a delta of 200 puts the lower edge at 50, so the correction is -50; a
// delta of -100 puts the upper edge at 150, so it is +50. Switched-off axes get zero.
Vector2 ScrollRect::offsetFor(Vector2 delta) {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted)
        return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical))
            continue;
        float lo = at(content_.min, axis) + at(delta, axis);
        float hi = at(content_.max, axis) + at(delta, axis);
        if (lo > at(view_.min, axis))
            at(offset, axis) = at(view_.min, axis) - lo;
        else if (hi < at(view_.max, axis))
            at(offset, axis) = at(view_.max, axis) - hi;
    }
    return offset;
}

void ScrollRect::setContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.get();
    if (!c)
        return;
    Vector2 now = c->anchoredPosition();
    // A switched-off axis keeps its present value, whatever the caller worked out for it.
    if (!horizontal)
        position.x = now.x;
    if (!vertical)
        position.y = now.y;
    if (position != now) {
        c->setAnchoredPosition(position);
        updateBounds();
    }
}

Vector2 ScrollRect::localCursor(const PointerEventData& data) {
    RectTransform* view = viewRect();
    Canvas* canvas = nullptr;
    // Uses the nearest enabled canvas at or above the view. If there is none, the screen position
    // is taken as a world position.
    for (SceneObject* o = &view->object(); o && !canvas; o = o->parent())
        if (auto* k = o->getComponent<Canvas>(); k && k->enabled())
            canvas = k;
    Vector3 world =
        canvas ? canvas->screenToWorld(data.position) : Vector3{data.position.x, data.position.y, 0};
    return view->worldToLocal(world);
}

void ScrollRect::onInitializePotentialDrag(PointerEventData& data) {
    // Pressing stops coasting content at once, before it is known whether a drag will follow.
    if (data.button == PointerButton::Left)
        velocity_ = {};
}

void ScrollRect::onBeginDrag(PointerEventData& data) {
    if (data.button != PointerButton::Left || !isActiveAndEnabled() || !content)
        return;
    updateBounds();
    // Pointer and content positions are recorded together as the drag's fixed origin; onDrag()
    // measures from this pair.
    pointerStart_ = localCursor(data);
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
    onBeginDragEvent.invoke(data);
}

void ScrollRect::onDrag(PointerEventData& data) {
    if (!dragging_ || data.button != PointerButton::Left || !isActiveAndEnabled() || !content)
        return;
    updateBounds();
    // The movement is taken from the start of the drag, not from the last event, so corrections at
    // an edge do not build up.
    Vector2 delta = localCursor(data) - pointerStart_;
    Vector2 position = contentStart_ + delta;
    // The stored bounds describe the content where it is now, so the proposed position is passed
    // as a difference from the current one.
    Vector2 offset = offsetFor(position - content->anchoredPosition());
    position = position + offset;
    // The position now sits exactly at the edge. Subtracting the damped offset, whose sign points
    // back inside, lets the content pass the edge by that shorter distance.
    if (movementType == MovementType::Elastic) {
        Vector2 viewSize = view_.size();
        for (int axis = 0; axis < 2; ++axis)
            if (at(offset, axis) != 0)
                at(position, axis) -= rubber(at(offset, axis), at(viewSize, axis));
    }
    setContentAnchoredPosition(position);
}

void ScrollRect::onEndDrag(PointerEventData& data) {
    if (data.button != PointerButton::Left)
        return;
    bool was = dragging_;
    // Cleared before the event is raised, so a listener already sees isDragging() as false.
    dragging_ = false;
    if (was)
        onEndDragEvent.invoke(data);
}

void ScrollRect::onScroll(PointerEventData& data) {
    if (!isActiveAndEnabled() || !content)
        return;
    updateBounds();
    Vector2 delta = data.scrollDelta;
    delta.y *= -1;
    // A view that scrolls one way accepts the other wheel axis when it is stronger: in a vertical
    // view, (3, 1) becomes y -1 after the flip and then 3.
    if (vertical && !horizontal && std::abs(delta.x) > std::abs(delta.y))
        delta.y = delta.x;
    if (horizontal && !vertical && std::abs(delta.y) > std::abs(delta.x))
        delta.x = delta.y;
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Only the clamped type is corrected here. Elastic content may pass the edge and is drawn back
    // by lateUpdate().
    if (movementType == MovementType::Clamped)
        position = position + offsetFor(position - content->anchoredPosition());
    setContentAnchoredPosition(position);
    reportIfChanged();
}

void ScrollRect::onDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::lateUpdate() {
    RectTransform* c = content.get();
    if (!c)
        return;
    UIRuntime::of(world()).refreshLayout();
    updateBounds();
    // Unscaled time keeps the motion independent of the game's time scale.
    float dt = world().time().unscaledDeltaTime;
    Vector2 offset = offsetFor({});
    if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // Outside its limits, elastic content springs towards the edge instead of coasting.
            // smoothDamp() updates speed, which is kept for the next frame; speeds below 1 are
            // dropped so that the motion ends.
            if (movementType == MovementType::Elastic && at(offset, axis) != 0) {
                float speed = at(velocity_, axis);
                at(position, axis) = smoothDamp(at(position, axis), at(position, axis) + at(offset, axis),
                                                speed, elasticity, dt);
                if (std::abs(speed) < 1)
                    speed = 0;
                at(velocity_, axis) = speed;
            } else if (inertia) {
                // The rate is the share of velocity left after one second, whatever the frame
                // rate. At 0.135, a velocity of 1000 falls to about 367 in half a second.
                at(velocity_, axis) *= std::pow(decelerationRate, dt);
                if (std::abs(at(velocity_, axis)) < 1)
                    at(velocity_, axis) = 0;
                at(position, axis) += at(velocity_, axis) * dt;
            } else {
                at(velocity_, axis) = 0;
            }
        }
        if (movementType == MovementType::Clamped)
            position = position + offsetFor(position - c->anchoredPosition());
        setContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        Vector2 now = c->anchoredPosition();
        Vector2 fresh = (now - previousPosition_) * (1 / dt);
        // Blends the newest speed in gradually, so one uneven frame does not decide the throw. At
        // dt 0.02 the weight is 0.2: from rest, a move of 10 units measures 500 and sets velocity
        // to 100.
        float k = std::min(1.0f, dt * 10);
        velocity_ = velocity_ + (fresh - velocity_) * k;
    }
    // Stored on every pass, dragging or not, so that a new drag's first estimate spans one frame
    // only.
    previousPosition_ = c->anchoredPosition();
    reportIfChanged();
}

void ScrollRect::reportIfChanged() {
    if (!content)
        return;
    updateBounds();
    auto value = [&](int axis) {
        // The same formula as normalized(), but without refreshing the layout first.
        float hidden = at(content_.size(), axis) - at(view_.size(), axis);
        if (hidden <= 0)
            return at(view_.min, axis) > at(content_.min, axis) ? 1.0f : 0.0f;
        return (at(view_.min, axis) - at(content_.min, axis)) / hidden;
    };
    Vector2 now{value(0), value(1)};
    if (now == lastReported_)
        return;
    // The starting value {-1, -1} means nothing has been reported yet. The first position is
    // recorded silently, so listeners hear only of later changes.
    bool first = lastReported_ == Vector2{-1, -1};
    lastReported_ = now;
    if (!first)
        onValueChanged.invoke(now);
}

}  // namespace engine
