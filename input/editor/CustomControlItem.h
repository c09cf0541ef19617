#pragma once

#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"

namespace engine {
class RectTransform;
}

namespace input {

// A panel the player drags within an area of the canvas. Its place is kept as ratios of the area: the
// distance from the anchored side over the width, and the height above the bottom over the height.
class CustomControlItem : public engine::Behaviour, public engine::DragHandler {
  public:
    enum class ItemAnchor { BottomLeft = 0, BottomRight = 1 };
    using Ratio = std::pair<float, float>;

    ItemAnchor anchored = ItemAnchor::BottomLeft;
    engine::Ref<engine::RectTransform> panelRectTransform;
    engine::Ref<engine::RectTransform> canvasRectTransform;
    Ratio defaultRatio{0, 0};

    // The panel's place as ratios of the area.
    Ratio CalculateRatio() const;
    // Keeps the place before the change as the default ratio, then moves the panel to the ratio; two
    // positive infinities leave it where it is.
    void InitPosition(Ratio ratio);
    Ratio GetDefaultRatio() const { return defaultRatio; }
    // A screen point held inside the area's screen rectangle.
    engine::Vector2 ClampToWindow(engine::Vector2 screen) const;

    void onDrag(engine::PointerEventData& data) override;
    static void RegisterTemplateType();
};

}  // namespace input
