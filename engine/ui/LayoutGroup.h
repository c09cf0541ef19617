#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/graphics/TextLayout.h"

namespace engine {

class RectTransform;

// Something that sets rectangles before a picture is drawn or a pointer is tested: layout groups place
// their children, size fitters size their own object. Parents go first; on one object the fitter goes
// before the group.
class LayoutController : public Behaviour {
  public:
    virtual int layoutPass() const = 0;  // 0 fitters, 1 groups
    virtual void applyLayout() = 0;
    // The size this object would like along an axis (0 horizontal, 1 vertical), in its own units.
    virtual float preferredSize(int axis) const = 0;

    void onEnable() override;
    void onDisable() override;
};

// Overrides what a layout group reads of a child.
class LayoutElement : public Component {
  public:
    bool ignoreLayout = false;
    float preferredWidth = -1;  // -1: not set
    float preferredHeight = -1;
};

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public LayoutController {
  public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    int layoutPass() const override { return 1; }
    // The active children that take part, in sibling order.
    std::vector<RectTransform*> layoutChildren() const;
    // The size a child would like: a LayoutElement's preference, a nested group's, a text's or a sprite's
    // own size, else its current size.
    static float childPreferredSize(const RectTransform& child, int axis);

  protected:
    float alignmentAlong(int axis) const;  // 0 start .. 1 end (top is the start vertically)
};

// A row (horizontal) or a column (vertical) of children with spacing.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool childControlWidth = false, childControlHeight = false;        // set the children's sizes
    bool childForceExpandWidth = true, childForceExpandHeight = true;  // share out the free space

    void applyLayout() override;
    float preferredSize(int axis) const override;

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

  private:
    float childSize(const RectTransform& child, int axis) const;
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Children in equal cells, row by row or column by column from a corner.
class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void applyLayout() override;
    float preferredSize(int axis) const override;

  private:
    // Columns and rows for n children.
    std::pair<int, int> cellCounts(int n) const;
};

// Sizes its own object to what its layout group (or text, or sprite) would like.
class ContentSizeFitter : public LayoutController {
  public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    int layoutPass() const override { return 0; }
    void applyLayout() override;
    float preferredSize(int axis) const override;
};

}  // namespace engine
