/*
 * Drives MyUIButton and MyUIScrollView through a simulated canvas, with touches and frame times
 * set by hand. Each fixture builds its widget tree in SetUp and runs a frame before the test body
 * starts. The button tests then check which pointer events are raised and how the picture and
 * label change, while the scroll tests step time and read the normalized position, which is 0 at
 * the left and bottom and 1 at the right and top.
 */
#include <gmock/gmock.h>

#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"
#include "toolkit/MyAssetManager.h"
#include "toolkit/ui/MyUIButton.h"
#include "toolkit/ui/MyUIScrollView.h"

using engine::RectTransform;
using engine::SceneObject;
using MyClasses::MyUIButton;
using MyClasses::MyUIScrollView;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// One button with an Image on its own object and a Text on a direct child named "Text", the place
// where the button looks for its label.
class Buttons : public UiFixture {
  protected:
    void SetUp() override {
        eventSystem();
        auto& ui = canvas("Canvas");
        image = &box("Btn", ui, {100, 100, 100, 50}, engine::Color::white());
        button = &image->object().addComponent<MyUIButton>();
        auto& label = SceneObject::create("Text", &image->object());
        text = &label.addComponent<engine::Text>();
        t.frame();
    }
    // Touches the middle of the button: its box starts at (100, 100) and measures 100 by 50, so
    // the centre is (150, 125). The extra frame at the end lets the release be processed, so
    // hold(3) runs four frames.
    void hold(int frames) {
        input().beginTouch(3, {150, 125});
        t.frames(frames);
        input().endTouch(3, {150, 125});
        t.frame();
    }
    // The listener keeps the bare pointer, so name must outlive the event; string literals do.
    void listen(MyClasses::MyPointerEvent& event, const char* name) {
        event.addListener([this, name](engine::PointerEventData&) { journal.push_back(name); });
    }
    engine::Image* image = nullptr;
    engine::Text* text = nullptr;
    MyUIButton* button = nullptr;
    std::vector<std::string> journal;
};

TEST_F(Buttons, PointerEventsAreRaisedOnlyOnceReadAndHeldFramesAreReported) {
    int clicks = 0;
    button->onClick.addListener([&] { ++clicks; });
    hold(3);
    // A whole touch has gone by, but no OnEvent... accessor has been called yet, and only such a
    // call brings the pointer events into being.
    EXPECT_FALSE(button->HasPointerEvents());
    EXPECT_EQ(clicks, 1) << "the click of the base widget stays";

    listen(button->OnEventPointerDown(), "down");
    listen(button->OnEventPointerUp(), "up");
    hold(3);
    EXPECT_THAT(journal, ElementsAre("down", "up")) << "no press event was read";

    journal.clear();
    listen(button->OnEventPointerPress(), "press");
    // Three frames pass before the release, which gives three "press" entries between "down" and
    // "up". The two frames after the release show that no more follow.
    input().beginTouch(3, {150, 125});
    t.frame();
    EXPECT_EQ(button->currentSelectionState(), engine::SelectionState::Pressed);
    t.frames(2);
    input().endTouch(3, {150, 125});
    t.frame();
    t.frames(2);
    EXPECT_THAT(journal, ElementsAre("down", "press", "press", "press", "up"));
    // One click for each of the three touches, whether or not pointer events were read.
    EXPECT_EQ(clicks, 3);
}

TEST_F(Buttons, GrayRoundTripAndLabelChanges) {
    auto gray = MyClasses::MyAssetManager::Get2DGrayScale();
    // Without this check a missing material would let the comparisons below pass as null against
    // null. They compare pointers, which works because Get2DGrayScale loads through the cache and
    // so returns the same object again.
    ASSERT_NE(gray, nullptr);
    button->SetGray(true);
    EXPECT_EQ(image->material, gray);
    EXPECT_EQ(text->material, gray);
    button->SetGray(false);
    EXPECT_EQ(image->material, nullptr);
    EXPECT_EQ(text->material, nullptr);

    button->SetText("Go");
    EXPECT_EQ(text->text(), "Go");
    auto sprite = engine::Sprite::whole(std::make_shared<engine::Texture2D>(2, 2));
    button->SetImage(sprite);
    EXPECT_EQ(image->sprite, sprite);

    button->SetEnable(false);
    EXPECT_FALSE(button->enabled());
    button->SetActive(false);
    EXPECT_FALSE(button->object().activeSelf());
}

TEST_F(Buttons, ALabelNotADirectChildNamedTextIsLeftAlone) {
    auto& other = box("Other", *image->object().parent(), {300, 100, 100, 50}, engine::Color::white());
    auto& plain = other.object().addComponent<MyUIButton>();
    // The Text sits one level too deep, under "Holder", so the button must not take it for its
    // label.
    auto& deep = SceneObject::create("Holder", &other.object());
    auto& deepText = SceneObject::create("Text", &deep).addComponent<engine::Text>();
    deepText.setText("keep");
    plain.SetText("changed");
    plain.SetGray(true);  // no label: only the picture
    EXPECT_EQ(deepText.text(), "keep");
    EXPECT_EQ(deepText.material, nullptr);
    EXPECT_NE(other.material, nullptr);
}

// A 200 by 100 view over 1000 by 500 content, which leaves 800 by 400 to scroll. Inertia is off
// and movement is clamped, so only the mover changes the position during a test.
class ScrollMoves : public UiFixture {
  protected:
    void SetUp() override {
        auto& ui = canvas("Canvas");
        auto& view = placed("View", ui, {100, 100, 200, 100});
        view.addComponent<engine::Image>();
        scroll = &view.addComponent<engine::ScrollRect>();
        auto& content = SceneObject::create("Content", &view);
        auto& rt = RectTransform::of(content);
        rt.anchorMin = {0, 1};
        rt.anchorMax = {0, 1};
        rt.pivot = {0, 1};
        rt.sizeDelta = {1000, 500};
        scroll->content = &rt;
        scroll->movementType = engine::ScrollRect::MovementType::Clamped;
        scroll->inertia = false;
        mover = &view.addComponent<MyUIScrollView>();
        t.frame();
        // Starts at the left and bottom, so a move to the top has the full vertical range to
        // cover.
        scroll->setNormalizedPosition({0, 0});
    }
    float y() { return scroll->verticalNormalizedPosition(); }
    float x() { return scroll->horizontalNormalizedPosition(); }
    engine::ScrollRect* scroll = nullptr;
    MyUIScrollView* mover = nullptr;
};

TEST_F(ScrollMoves, MoveToStartReachesTheTopInItsTimePassingTheMiddleHalfway) {
    scroll->horizontal = false;
    t.frame(0.05f);
    mover->MoveToStart(0.2f);  // the first step uses the frame time of this frame
    // 0.05 s of 0.2 s is a quarter of the way from 0 to 1, covered within the call itself.
    EXPECT_NEAR(y(), 0.25f, 1e-4);
    t.frame(0.05f);
    EXPECT_NEAR(y(), 0.5f, 1e-4) << "halfway at 0.1 s";
    t.frames(2, 0.05f);
    EXPECT_FLOAT_EQ(y(), 1);
    t.frame(0.05f);
    EXPECT_EQ(mover->runningRoutineCount(), 0u) << "ends on the frame after landing";
    EXPECT_FLOAT_EQ(x(), 0) << "horizontal left alone";
}

TEST_F(ScrollMoves, MoveYCountsFromTheTopAndMiddleMovesBothAxes) {
    mover->MoveY(0.25f, 1);
    t.seconds(1.1);
    // MoveY measures from the top while the scroll position measures from the bottom: 1 - 0.25 =
    // 0.75.
    EXPECT_NEAR(y(), 0.75f, 1e-4);
    mover->MoveToMiddle(0.5f);
    // One routine for each axis.
    EXPECT_EQ(mover->runningRoutineCount(), 2u);
    t.seconds(0.6);
    EXPECT_NEAR(x(), 0.5f, 1e-4);
    EXPECT_NEAR(y(), 0.5f, 1e-4);
    mover->MoveToEnd(0);
    EXPECT_FLOAT_EQ(x(), 1);
    EXPECT_FLOAT_EQ(y(), 0);
}

TEST_F(ScrollMoves, StoppedTimeHoldsAMoveAndZeroOrNegativeTimesLandAtOnce) {
    // Sets the frame time to 0 first, because a move takes its first step during the call and
    // would otherwise already have advanced.
    t.frame(0);
    mover->MoveX(1, 0.5f);
    t.frames(30, 0);
    EXPECT_FLOAT_EQ(x(), 0) << "no progress while the frame time is 0";
    EXPECT_EQ(mover->runningRoutineCount(), 1u);
    t.seconds(0.6);
    EXPECT_FLOAT_EQ(x(), 1);
    EXPECT_EQ(mover->runningRoutineCount(), 0u);

    // With a frame time of 0 and a duration of 0, elapsed over duration would be 0/0, which is
    // NaN. Such a move has to land without that division and leave no routine behind.
    for (float second : {0.0f, -1.0f}) {
        SCOPED_TRACE(second);
        scroll->setNormalizedPosition({0, 0});
        t.frame(0);
        mover->MoveX(0.5f, second);
        EXPECT_FLOAT_EQ(x(), 0.5f) << "even while time stands still";
        EXPECT_FALSE(std::isnan(x()));
        EXPECT_EQ(mover->runningRoutineCount(), 0u);
    }
}

}  // namespace
