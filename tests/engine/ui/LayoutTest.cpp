/*
 * Checks where rectangles end up after anchors, offsets, tweens, the canvas scaler and the layout
 * groups have had their say. The expected values are written as sums of the inputs, in canvas
 * units with y counted upwards from the bottom. Anchored rectangles are read straight after a
 * change, while the group tests call refreshLayout first, because they run no frame that could
 * arrange the children. The scaler's test needs the fixture's 1136 x 640 screen.
 */
#include <gtest/gtest.h>

#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UIRuntime.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Rect;
using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;

namespace {

class Layout : public UiFixture {
  protected:
    SceneObject& ui = canvas("Canvas");
    static Rect rectOf(SceneObject& o) { return RectTransform::of(o).worldRect(); }
};

TEST_F(Layout, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
    auto& panel = placed("Panel", ui, {100, 100, 400, 200});
    auto& child = SceneObject::create("Child", &panel);
    auto& rt = RectTransform::of(child);
    // Anchors and pivot all sit in the top-right corner. The panel's corner is (500, 300), the
    // offset moves the child's corner to (490, 295), and its 50 x 20 size leads back to (440,
    // 275).
    rt.anchorMin = {1, 1};
    rt.anchorMax = {1, 1};
    rt.pivot = {1, 1};
    rt.sizeDelta = {50, 20};
    rt.setAnchoredPosition({-10, -5});
    EXPECT_EQ(rectOf(child), (Rect{100 + 400 - 10 - 50, 100 + 200 - 5 - 20, 50, 20}));

    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.pivot = {0.5f, 0.5f};
    // The offsets count from the two anchors: 100 + 10 and 100 + 20 at the low corner, 500 - 30
    // and 300 - 40 at the high one. That leaves 360 x 140.
    rt.setOffsetMin({10, 20});
    rt.setOffsetMax({-30, -40});
    EXPECT_EQ(rectOf(child), (Rect{110, 120, 360, 140})) << "stretched with insets";
    EXPECT_EQ(rt.offsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(rt.offsetMax(), (Vector2{-30, -40}));
}

TEST_F(Layout, MovingTheObjectMovesTheAnchoredPositionAndAParentResizeKeepsIt) {
    auto& panel = placed("Panel", ui, {0, 0, 400, 200});
    auto& child = SceneObject::create("Child", &panel);
    auto& rt = RectTransform::of(child);  // centred in the panel
    rt.setAnchoredPosition({10, 0});
    child.localPosition.x += 5;  // what a move tween does
    EXPECT_EQ(rt.anchoredPosition(), (Vector2{15, 0}));
    RectTransform::of(panel).sizeDelta = {600, 200};
    // The new centre is at 300, and 50 is half of the default width of 100.
    EXPECT_EQ(rectOf(child).x, 300 + 15 - 50) << "still 15 right of the new centre";

    // Local positions count from the parent's pivot, here its bottom-left corner; 400 right of it is 100
    // right of the centre.
    engine::Tweens::move(child, {400, 100, 0}, 1);
    // Runs past the one-second tween, so the child stands exactly on its target.
    t.seconds(1.1);
    EXPECT_EQ(rt.anchoredPosition(), (Vector2{100, 0}));
    EXPECT_EQ(rectOf(child).x, 300 + 100 - 50);
}

TEST_F(Layout, TheScalerMatchesWidthOrHeightOnALogarithmicScale) {
    auto& scaler = ui.addComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1136, 1280};  // the screen is as wide and half as tall
    struct Case {
        float match, factor;
    };
    // Blending the logarithms of 1 and 0.5 half and half gives 2 to the power -0.5, about 0.7071.
    // A plain average of the factors would give 0.75.
    for (Case c : {Case{0, 1}, Case{1, 0.5f}, Case{0.5f, 0.70710678f}}) {
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(ui.getComponent<engine::Canvas>()->scaleFactor(), c.factor, 1e-5) << c.match;
        // The canvas grows as the factor shrinks: at 0.5 it is 1280 units high on the 640-pixel
        // screen.
        EXPECT_NEAR(RectTransform::of(ui).size().y, 640 / c.factor, 1e-2);
    }
}

TEST_F(Layout, AVerticalGroupStacksChildrenFromTheTopAndShareOutTheRest) {
    auto& list = placed("List", ui, {0, 0, 200, 300});
    auto& group = list.addComponent<engine::VerticalLayoutGroup>();
    // The order is left, right, top, bottom: the items start at x 10, are 200 - 20 wide, and begin
    // 20 below the top.
    group.padding = {10, 10, 20, 0};
    group.spacing = 5;
    group.childForceExpandHeight = false;
    // The items are placed 50 wide; the group stretches them to the 180 that the padding leaves.
    group.childControlWidth = true;
    std::vector<SceneObject*> items;
    for (int i = 0; i < 3; ++i)
        items.push_back(&placed("Item" + std::to_string(i), list, {0, 0, 50, 40}));
    engine::UIRuntime::of(world()).refreshLayout();
    EXPECT_EQ(rectOf(*items[0]), (Rect{10, 300 - 20 - 40, 180, 40}));
    // 85 is two heights of 40 and one spacing of 5.
    EXPECT_EQ(rectOf(*items[1]), (Rect{10, 300 - 20 - 85, 180, 40}));

    // A switched-off child takes neither a place nor a spacing. Of 300 - 20 one gap of 5 goes, and
    // each of the other two gets 137.5.
    items[1]->setActive(false);
    group.childForceExpandHeight = true;
    group.childControlHeight = true;
    engine::UIRuntime::of(world()).refreshLayout();
    EXPECT_EQ(rectOf(*items[2]).height, (280 - 5) / 2.0f) << "two children share the height";
}

TEST_F(Layout, AHorizontalGroupCentresItsRowAndAFitterSizesTheContent) {
    auto& row = placed("Row", ui, {0, 0, 300, 50});
    auto& group = row.addComponent<engine::HorizontalLayoutGroup>();
    group.childAlignment = engine::TextAnchor::MiddleCenter;
    group.childForceExpandWidth = false;
    group.spacing = 10;
    auto& a = placed("A", row, {0, 0, 40, 20});
    auto& b = placed("B", row, {0, 0, 60, 20});
    engine::UIRuntime::of(world()).refreshLayout();
    // The row is 40 + 10 + 60 = 110 wide, which leaves 95 on either side, and (50 - 20) / 2 = 15
    // below.
    EXPECT_EQ(rectOf(a), (Rect{(300 - 110) / 2.0f, 15, 40, 20}));
    EXPECT_EQ(rectOf(b).x, (300 - 110) / 2.0f + 50);

    auto& fitter = row.addComponent<engine::ContentSizeFitter>();
    // The row gives up its width of 300 for what its children and their spacing need.
    fitter.horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    engine::UIRuntime::of(world()).refreshLayout();
    EXPECT_EQ(RectTransform::of(row).size().x, 110);
}

TEST_F(Layout, AGridFillsRowsOfCellsFromItsCorner) {
    auto& grid = placed("Grid", ui, {0, 0, 250, 300});
    auto& g = grid.addComponent<engine::GridLayoutGroup>();
    // The cells are placed 1 x 1, and the group gives them this size. Two columns need 210 of the
    // 250 units; a third would need 320.
    g.cellSize = {100, 50};
    g.spacing = {10, 5};
    std::vector<SceneObject*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(&placed("Cell" + std::to_string(i), grid, {0, 0, 1, 1}));
    engine::UIRuntime::of(world()).refreshLayout();
    EXPECT_EQ(rectOf(*cells[0]), (Rect{0, 250, 100, 50}));
    EXPECT_EQ(rectOf(*cells[1]), (Rect{110, 250, 100, 50}));
    EXPECT_EQ(rectOf(*cells[2]), (Rect{0, 195, 100, 50})) << "two columns fit in 250";
    // Cell 0 goes to the right end of the lower row: x is 2 * 110 = 220 and y is 300 - 50 - 5 - 50
    // = 195. The fixed three columns run past the grid's width of 250.
    g.startCorner = engine::GridLayoutGroup::Corner::LowerRight;
    g.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    g.constraintCount = 3;
    engine::UIRuntime::of(world()).refreshLayout();
    EXPECT_EQ(rectOf(*cells[0]), (Rect{220, 195, 100, 50})) << "the lower row, the block still at the top";
    // Axis 0 is the width: three cells of 100 and two gaps of 10.
    EXPECT_EQ(g.preferredSize(0), 320);
}

}  // namespace
