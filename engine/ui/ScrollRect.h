#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

// A viewport onto a larger content that the pointer drags. Normalised positions run from 0 to 1:
// horizontally 0 shows the content's left end, vertically 0 its bottom and 1 its top.
class ScrollRect : public Behaviour,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // its own rectangle when unset
    bool horizontal = true, vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    UIEvent<Vector2> onValueChanged;
    // Raised when a drag of the view begins and ends (after the view's own handling).
    UIEvent<PointerEventData&> onBeginDragEvent, onEndDragEvent;

    Vector2 normalizedPosition();
    void setNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition();
    void setHorizontalNormalizedPosition(float value);
    float verticalNormalizedPosition();
    void setVerticalNormalizedPosition(float value);
    Vector2 velocity() const { return velocity_; }
    void setVelocity(Vector2 v) { velocity_ = v; }
    void stopMovement() { velocity_ = {}; }
    bool isDragging() const { return dragging_; }

    void onInitializePotentialDrag(PointerEventData& data) override;
    void onBeginDrag(PointerEventData& data) override;
    void onDrag(PointerEventData& data) override;
    void onEndDrag(PointerEventData& data) override;
    void onScroll(PointerEventData& data) override;
    void lateUpdate() override;
    void onDisable() override;

  private:
    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };
    RectTransform* viewRect();
    // The view and the content in the viewport's local space.
    void updateBounds();
    float normalized(int axis);
    void setNormalized(float value, int axis);
    Vector2 offsetFor(Vector2 delta);
    void setContentAnchoredPosition(Vector2 position);
    Vector2 localCursor(const PointerEventData& data);
    void reportIfChanged();

    Bounds view_, content_;
    Vector2 velocity_;
    bool dragging_ = false;
    bool scrolling_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 previousPosition_;
    Vector2 lastReported_{-1, -1};
};

}  // namespace engine
