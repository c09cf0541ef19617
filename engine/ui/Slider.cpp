/*
 * Maps a pointer position or a navigation step to a number between minValue and maxValue and shows
 * it by moving the anchors of the fill and the handle. Pointer input becomes a fraction from 0 to
 * 1 in updateDrag, then passes through setNormalizedValue and setValue to set, which clamps,
 * stores, draws and announces it. Navigation steps join the same chain at setValue.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::setValue(float v) {
    set(v, true);
}
void Slider::setValueWithoutNotify(float v) {
    set(v, false);
}

void Slider::set(float v, bool notify) {
    // The bounds may be given in either order, but std::clamp needs the lower one first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers)
        v = std::round(v);
    // An unchanged value stops here, so listeners hear real changes only; onEnable therefore has
    // to redraw by itself.
    if (v == value_)
        return;
    value_ = v;
    updateVisuals();
    if (notify)
        onValueChanged.invoke(value_);
}

// The fraction also holds for swapped bounds: minValue 10, maxValue 0 and value 3 give -7 / -10 =
// 0.7. An empty range gives 0 instead of a division by zero.
float Slider::normalizedValue() const {
    if (maxValue == minValue)
        return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float n) {
    setValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::onEnable() {
    Selectable::onEnable();
    set(value_, false);
    updateVisuals();
}

void Slider::updateVisuals() {
    float n = normalizedValue();
    int axis = horizontal() ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        if (reversed())
            (axis == 0 ? lo.x : lo.y) = 1 - n;
        else
            (axis == 0 ? hi.x : hi.y) = n;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        float at = reversed() ? 1 - n : n;
        (axis == 0 ? lo.x : lo.y) = at;
        (axis == 0 ? hi.x : hi.y) = at;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::updateDrag(const PointerEventData& data) {
    // The area the value spans: the parent of the handle, else of the fill, else the slider itself.
    RectTransform* area = nullptr;
    for (RectTransform* part : {handleRect.get(), fillRect.get()})
        if (part && part->object().parent()) {
            area = RectTransform::find(*part->object().parent());
            if (area)
                break;
        }
    if (!area)
        area = &RectTransform::of(object());
    Canvas* canvas = nullptr;
    // The nearest enabled canvas, starting at the slider itself, converts the area to screen
    // units; without one the drag has no effect.
    for (SceneObject* o = &object(); o && !canvas; o = o->parent())
        if (auto* c = o->getComponent<Canvas>(); c && c->enabled())
            canvas = c;
    if (!canvas)
        return;
    Rect r = canvas->worldToScreen(area->worldRect());
    float length = horizontal() ? r.width : r.height;
    if (length <= 0)
        return;
    // A RightToLeft slider pressed a quarter of the way from r.x has t = 0.25 and gets the
    // fraction 0.75.
    float t = horizontal() ? (data.position.x - r.x) / r.width : (data.position.y - r.y) / r.height;
    t = std::clamp(t, 0.0f, 1.0f);
    setNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::onPointerDown(PointerEventData& data) {
    Selectable::onPointerDown(data);
    if (data.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable())
        return;
    updateDrag(data);
}

void Slider::onDrag(PointerEventData& data) {
    if (data.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable())
        return;
    updateDrag(data);
}

void Slider::onInitializePotentialDrag(PointerEventData& data) {
    // processPress turns the threshold on at each press before it calls this, so the slider
    // follows the first movement.
    data.useDragThreshold = false;
}

void Slider::onMove(AxisEventData& data) {
    if (!isActiveAndEnabled() || !isInteractable()) {
        Selectable::onMove(data);
        return;
    }
    bool alongX = data.moveDir == MoveDirection::Left || data.moveDir == MoveDirection::Right;
    bool alongY = data.moveDir == MoveDirection::Up || data.moveDir == MoveDirection::Down;
    if ((horizontal() && alongX) || (!horizontal() && alongY)) {
        bool forward = data.moveDir == MoveDirection::Right || data.moveDir == MoveDirection::Up;
        if (reversed())
            forward = !forward;
        setValue(value_ + (forward ? stepSize() : -stepSize()));
        // Used even when the value is already at its limit, so the key does not also move the
        // selection.
        data.use();
        return;
    }
    Selectable::onMove(data);
}

}  // namespace engine
