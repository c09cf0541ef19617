#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;
class Canvas;
class SceneObject;

enum class RectAxis { Horizontal, Vertical };
enum class RectEdge { Left, Right, Top, Bottom };

// The placement of a UI object inside its parent's rectangle. The anchors are fractions of the parent's
// rectangle; the pivot, a fraction of this rectangle, is the point that the anchored position places
// relative to the anchors' reference point and about which the object scales. The size is the anchors'
// span plus sizeDelta.
//
// The object's localPosition is the pivot's place relative to the parent's pivot (so world positions,
// moves and tweens of the object work as for any object). The anchored position and localPosition are
// kept in step: whichever was set last wins, and a change of the parent's size keeps the anchored
// position.
class RectTransform : public Component {
  public:
    // The object's rect transform, added when it has none.
    static RectTransform& of(SceneObject& object);
    static RectTransform* find(const SceneObject& object);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 position);
    // Corners relative to the anchors: lower-left and upper-right.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void setOffsetMin(Vector2 offset);
    void setOffsetMax(Vector2 offset);
    // Anchors over the whole parent with no offsets.
    void stretchToParent();

    // The rectangle in the object's own units, relative to its pivot.
    Rect rect() const;
    Vector2 size() const;
    // The rectangle in world space (screen pixels for an overlay canvas).
    Rect worldRect() const;
    Vector2 worldCenter() const;
    // Size along an axis, keeping the anchors (changes sizeDelta).
    void setSizeWithCurrentAnchors(RectAxis axis, float size);
    // Anchors on one edge of the parent, placed inset units from it with the given size.
    void setInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

    // World point to a point in this rectangle's local space (relative to the pivot).
    Vector2 worldToLocal(Vector3 world) const;
    Vector3 localToWorld(Vector2 local) const;
    // A screen point to a point in this rectangle's local space, seen through camera (nullptr for an
    // overlay canvas, whose world is the screen); false when the camera looks the other way.
    bool screenPointToLocal(Vector2 screen, const Camera* camera, Vector2& local) const;

    // Brings localPosition (and, on a canvas that covers the screen, the scale) up to date.
    void refresh() const;

  private:
    friend class Canvas;
    Vector2 parentSize() const;
    Rect parentRect() const;
    Vector2 reference() const;
    bool drivenByCanvas() const;

    Canvas* canvas_ = nullptr;  // a canvas on this object, which may drive it
    mutable Vector2 anchored_;
    mutable Vector2 written_;
};

}  // namespace engine
