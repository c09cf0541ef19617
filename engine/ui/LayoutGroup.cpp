/*
 * Turns child preferences, padding, spacing and alignment into rectangles for rows, columns, grids
 * and self-sizing objects. Controllers register with UIRuntime while enabled; applyLayout then
 * writes sizes and positions through RectTransform, and preferredSize answers the same questions
 * without moving anything. Preferred sizes are found recursively, since a child with its own
 * active group is asked for that group's preferredSize. The axis argument is 0 for horizontal and
 * 1 for vertical throughout, with vertical distances measured down from the top edge. Groups place
 * children inside their own current size, so that size has to be settled before applyLayout runs.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRuntime.h"

namespace engine {

namespace {
float along(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
RectEdge startEdge(int axis) {
    return axis == 0 ? RectEdge::Left : RectEdge::Top;
}
}  // namespace

void LayoutController::onEnable() {
    UIRuntime::of(world()).addLayoutController(*this);
}
void LayoutController::onDisable() {
    UIRuntime::of(world()).removeLayoutController(*this);
}

// Uses find rather than of, so a child without a RectTransform is skipped instead of being given
// one.
std::vector<RectTransform*> LayoutGroup::layoutChildren() const {
    std::vector<RectTransform*> list;
    for (SceneObject* child : object().children()) {
        if (!child->activeInHierarchy() || child->isDestroyed())
            continue;
        auto* rt = RectTransform::find(*child);
        if (!rt)
            continue;
        if (auto* element = child->getComponent<LayoutElement>(); element && element->ignoreLayout)
            continue;
        list.push_back(rt);
    }
    return list;
}

// The first source that has an answer wins, in the order of the checks. A LayoutElement counts per
// axis: with preferredWidth 80 and preferredHeight -1, the width is 80 and the height falls
// through to the group, text, image or current size. A preference of 0 is a real answer, not an
// unset one.
float LayoutGroup::childPreferredSize(const RectTransform& child, int axis) {
    SceneObject& o = child.object();
    if (auto* element = o.getComponent<LayoutElement>()) {
        float p = axis == 0 ? element->preferredWidth : element->preferredHeight;
        if (p >= 0)
            return p;
    }
    if (auto* group = o.getComponent<LayoutGroup>(); group && group->isActiveAndEnabled())
        return group->preferredSize(axis);
    if (auto* text = o.getComponent<Text>(); text && text->enabled())
        return axis == 0 ? text->preferredWidth() : text->preferredHeight();
    if (auto* image = o.getComponent<Image>(); image && image->enabled() && image->sprite) {
        // A sprite 64 wide at 50 pixels per unit comes out as 64 * (100 / 50) = 128.
        float unit = 100.0f / image->sprite->pixelsPerUnit();
        return (axis == 0 ? image->sprite->rect().width : image->sprite->rect().height) * unit;
    }
    return along(child.size(), axis);
}

// Reads the anchor's number as a cell in a 3 by 3 table, row by row, so it depends on the order of
// TextAnchor's values. Number 5 is column 2, row 1: 1.0 horizontally and 0.5 vertically.
float LayoutGroup::alignmentAlong(int axis) const {
    int index = static_cast<int>(childAlignment);
    return (axis == 0 ? index % 3 : index / 3) * 0.5f;
}

float HorizontalOrVerticalLayoutGroup::childSize(const RectTransform& child, int axis) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    return control ? childPreferredSize(child, axis) : along(child.size(), axis);
}

// Along the main axis the children add up; across it the largest one decides. A row of widths 30
// and 50 with spacing 10 and padding 5 on both sides prefers 30 + 50 + 10 + 10 = 100.
float HorizontalOrVerticalLayoutGroup::preferredSize(int axis) const {
    auto children = layoutChildren();
    int main = vertical_ ? 1 : 0;
    float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    float total = 0;
    for (auto* c : children) {
        float s = childSize(*c, axis);
        total = axis == main ? total + s : std::max(total, s);
    }
    // The count is unsigned, so the check also keeps size() - 1 from wrapping round when there are
    // no children.
    if (axis == main && children.size() > 1)
        total += spacing * static_cast<float>(children.size() - 1);
    return total + pad;
}

// Each child gets a slot along the main axis: its own size plus an equal share of the surplus when
// that axis expands. With 300 inside, children of 50 and 100 and spacing 10, the surplus is 140
// and the share 70, so the slots are 120 and 170 long and start at 0 and 130 after the padding.
void HorizontalOrVerticalLayoutGroup::applyLayout() {
    auto children = layoutChildren();
    if (children.empty())
        return;
    auto& own = RectTransform::of(object());
    Vector2 size = own.size();
    int main = vertical_ ? 1 : 0, cross = 1 - main;
    float padStart[2] = {padding.left, padding.top};
    float padTotal[2] = {padding.left + padding.right, padding.top + padding.bottom};
    float inner[2] = {size.x - padTotal[0], size.y - padTotal[1]};
    bool control[2] = {childControlWidth, childControlHeight};
    bool expand[2] = {childForceExpandWidth, childForceExpandHeight};

    size_t n = children.size();
    std::vector<float> sizes(n);
    float total = spacing * static_cast<float>(n - 1);
    // All sizes are read before any child is placed, because the total must be known to work out
    // the first position.
    for (size_t i = 0; i < n; ++i)
        total += sizes[i] = childSize(*children[i], main);
    float surplus = inner[main] - total;
    float share = expand[main] && surplus > 0 ? surplus / static_cast<float>(n) : 0;
    // A shared surplus leaves nothing to align. Otherwise the whole block is shifted; when the
    // children overflow, the surplus is negative and a centred block sticks out equally at both
    // ends.
    float pos = padStart[main] + (share > 0 ? 0 : surplus * alignmentAlong(main));

    for (size_t i = 0; i < n; ++i) {
        RectTransform& child = *children[i];
        float slot = sizes[i] + share;
        // A controlled child fills its slot. An uncontrolled one keeps its size and is aligned
        // within the slot, so expansion spreads such children apart without resizing them.
        float mainSize = control[main] ? slot : sizes[i];
        float mainPos = pos + (slot - mainSize) * alignmentAlong(main);
        // Expansion across the main axis matters only for a controlled child, which then fills the
        // inner size.
        float crossSize = control[cross] ? (expand[cross] ? inner[cross] : childPreferredSize(child, cross))
                                         : along(child.size(), cross);
        float crossPos = padStart[cross] + (inner[cross] - crossSize) * alignmentAlong(cross);
        child.setInsetAndSizeFromParentEdge(startEdge(main), mainPos, mainSize);
        child.setInsetAndSizeFromParentEdge(startEdge(cross), crossPos, crossSize);
        // Advances by the slot, not the child's size, so the share stays reserved even where the
        // child doesn't fill it.
        pos += slot + spacing;
    }
}

// A fixed count takes precedence over startAxis; otherwise as many cells as fit go along the start
// axis. The other count is rounded up, so 7 children in 3 columns need 3 rows and cols * rows
// always has room for n.
std::pair<int, int> GridLayoutGroup::cellCounts(int n) const {
    if (n <= 0)
        return {0, 0};
    auto& own = RectTransform::of(object());
    Vector2 size = own.size();
    // Solves k * cell + (k - 1) * gap <= inner for k: 320 inside with cells of 100 and gaps of 10
    // gives 330 / 110 = 3. The small addition keeps rounding error from losing a cell that fits
    // exactly, and at least one cell is returned however small the space.
    auto fit = [](float inner, float cell, float gap) {
        return std::max(1, static_cast<int>(std::floor((inner + gap + 0.001f) / (cell + gap))));
    };
    int cols, rows;
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        rows = (n + cols - 1) / cols;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = (n + rows - 1) / rows;
    } else if (startAxis == Axis::Horizontal) {
        cols = std::min(n, fit(size.x - padding.left - padding.right, cellSize.x, spacing.x));
        rows = (n + cols - 1) / cols;
    } else {
        rows = std::min(n, fit(size.y - padding.top - padding.bottom, cellSize.y, spacing.y));
        cols = (n + rows - 1) / rows;
    }
    return {cols, rows};
}

// With the Flexible constraint the counts come from the object's current size, so the preferred
// height of a grid filled by rows depends on its present width.
float GridLayoutGroup::preferredSize(int axis) const {
    auto [cols, rows] = cellCounts(static_cast<int>(layoutChildren().size()));
    int count = axis == 0 ? cols : rows;
    float cell = along(cellSize, axis), gap = along(spacing, axis);
    float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    return pad + (count > 0 ? count * cell + (count - 1) * gap : 0);
}

void GridLayoutGroup::applyLayout() {
    auto children = layoutChildren();
    int n = static_cast<int>(children.size());
    if (n == 0)
        return;
    auto [cols, rows] = cellCounts(n);
    Vector2 size = RectTransform::of(object()).size();
    float requiredX = cols * cellSize.x + (cols - 1) * spacing.x;
    float requiredY = rows * cellSize.y + (rows - 1) * spacing.y;
    // Aligns the block of cells as a whole; a last row or column that is not full gets no
    // alignment of its own.
    float startX = padding.left + (size.x - padding.left - padding.right - requiredX) * alignmentAlong(0);
    float startY = padding.top + (size.y - padding.top - padding.bottom - requiredY) * alignmentAlong(1);
    // The start corner only mirrors cell indices; positions are still measured from the left and
    // top. With 3 columns and UpperRight, child 0 goes to x = 2.
    bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int x = startAxis == Axis::Horizontal ? i % cols : i / rows;
        int y = startAxis == Axis::Horizontal ? i / cols : i % rows;
        if (fromRight)
            x = cols - 1 - x;
        if (fromBottom)
            y = rows - 1 - y;
        RectTransform& child = *children[static_cast<size_t>(i)];
        child.setInsetAndSizeFromParentEdge(RectEdge::Left, startX + (cellSize.x + spacing.x) * x,
                                            cellSize.x);
        child.setInsetAndSizeFromParentEdge(RectEdge::Top, startY + (cellSize.y + spacing.y) * y, cellSize.y);
    }
}

// Another active controller on the object answers first, then its text, and only then the sources
// of childPreferredSize. A LayoutElement on the same object therefore ranks below its group here,
// the reverse of how a parent group reads it.
float ContentSizeFitter::preferredSize(int axis) const {
    SceneObject& o = object();
    // Skipping itself is what stops this call from recursing without end.
    for (auto* controller : o.getComponents<LayoutController>())
        if (controller != this && controller->isActiveAndEnabled())
            return controller->preferredSize(axis);
    RectTransform& own = RectTransform::of(o);
    if (auto* text = o.getComponent<Text>(); text && text->enabled())
        return axis == 0 ? text->preferredWidth() : text->preferredHeight();
    return LayoutGroup::childPreferredSize(own, axis);
}

// The width is set before the height is asked for, so a flexible grid on this object counts its
// rows from the new width.
void ContentSizeFitter::applyLayout() {
    RectTransform& own = RectTransform::of(object());
    if (horizontalFit == FitMode::PreferredSize)
        own.setSizeWithCurrentAnchors(RectAxis::Horizontal, preferredSize(0));
    if (verticalFit == FitMode::PreferredSize)
        own.setSizeWithCurrentAnchors(RectAxis::Vertical, preferredSize(1));
}

}  // namespace engine
