/*
 * Moves a panel with the pointer inside an area and converts its position to and from ratios, so
 * that a place can be applied again to an area of another size. CalculateRatio and InitPosition
 * are inverses for the same anchor and area, and both treat the panel's local position as measured
 * from the area's centre. Dragging writes the local position directly and leaves defaultRatio
 * alone.
 */
#include "input/editor/CustomControlItem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/RectTransform.h"

namespace input {

// With an area 1000 wide and 500 high and the panel at (300, -100), BottomLeft gives x = (300 +
// 500) / 1000 = 0.8, BottomRight gives x = (500 - 300) / 1000 = 0.2, and y is (-100 + 250) / 500 =
// 0.3 for both.
CustomControlItem::Ratio CustomControlItem::CalculateRatio() const {
    const engine::RectTransform* panel = panelRectTransform.get();
    const engine::RectTransform* area = canvasRectTransform.get();
    if (!panel || !area)
        return defaultRatio;
    engine::Rect r = area->rect();
    float w = r.width, h = r.height;
    // The divisions below need a width and height above zero.
    if (w <= 0 || h <= 0)
        return {0, 0};
    engine::Vector3 p = panel->object().localPosition;
    float x = anchored == ItemAnchor::BottomRight ? (w / 2 - p.x) / w : (p.x + w / 2) / w;
    return {x, (p.y + h / 2) / h};
}

void CustomControlItem::InitPosition(Ratio ratio) {
    // Taken before the early returns, so the default is refreshed even when the panel is then left
    // in place.
    defaultRatio = CalculateRatio();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    if (ratio.first == kInf && ratio.second == kInf)
        return;
    engine::RectTransform* panel = panelRectTransform.get();
    const engine::RectTransform* area = canvasRectTransform.get();
    if (!panel || !area)
        return;
    engine::Rect r = area->rect();
    float w = r.width, h = r.height;
    engine::Vector3& p = panel->object().localPosition;
    // Undoes the x formula of CalculateRatio: a BottomRight ratio of 0.2 in a width of 1000 gives
    // 500 - 200 = 300.
    p.x = anchored == ItemAnchor::BottomRight ? w / 2 - ratio.first * w : ratio.first * w - w / 2;
    p.y = ratio.second * h - h / 2;
}

engine::Vector2 CustomControlItem::ClampToWindow(engine::Vector2 screen) const {
    const engine::RectTransform* area = canvasRectTransform.get();
    if (!area)
        return screen;
    engine::Canvas* canvas = nullptr;
    // Walks up from the area itself to the nearest canvas; without one the world rectangle is used
    // as the screen rectangle.
    for (engine::SceneObject* o = &area->object(); o && !canvas; o = o->parent())
        canvas = o->getComponent<engine::Canvas>();
    engine::Rect world = area->worldRect();
    engine::Rect s = canvas ? canvas->worldToScreen(world) : world;
    return {std::clamp(screen.x, s.x, s.x + s.width), std::clamp(screen.y, s.y, s.y + s.height)};
}

void CustomControlItem::onDrag(engine::PointerEventData& data) {
    engine::RectTransform* panel = panelRectTransform.get();
    const engine::RectTransform* area = canvasRectTransform.get();
    if (!panel || !area)
        return;
    engine::Vector2 local;
    // The point is clamped before it is converted, so a pointer outside the area takes the panel
    // no further than the edge. If the conversion fails the panel stays put.
    if (area->screenPointToLocal(ClampToWindow(data.position), data.pressEventCamera(), local)) {
        engine::Vector3& p = panel->object().localPosition;
        p.x = local.x;
        p.y = local.y;
    }
}

void CustomControlItem::RegisterTemplateType() {
    using Self = CustomControlItem;
    engine::ComponentTypes::defineEnum<ItemAnchor>(
        {{"BottomLeft", ItemAnchor::BottomLeft}, {"BottomRight", ItemAnchor::BottomRight}});
    engine::ComponentTypes::define<Self>("CustomControlItem")
        .field("anchored", &Self::anchored)
        .field("panelRectTransform", &Self::panelRectTransform)
        .field("canvasRectTransform", &Self::canvasRectTransform);
}

}  // namespace input
