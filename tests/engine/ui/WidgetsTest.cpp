/*
 * Tests the widgets by feeding touches, keys and typed text through the world's input and checking
 * their state, events and rectangles. Input takes effect when a frame runs, so a gesture is
 * followed by one or more frames before its result is checked. Positions are screen pixels from
 * the bottom-left corner, which lets a test work out by hand where a touch lands. The plain
 * fixture supplies an event system and a canvas, and the scrolling one adds a view with tall
 * content.
 */
#include <gmock/gmock.h>

#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Button;
using engine::RectTransform;
using engine::SceneObject;
using engine::SelectionState;
using engine::Vector2;

namespace {

class Widgets : public UiFixture {
  protected:
    // These initialisers call helpers of UiFixture, which works because the base and its world are
    // constructed before the members of a derived class.
    engine::EventSystem& system = eventSystem();
    SceneObject& ui = canvas("Canvas");
};

TEST_F(Widgets, AButtonLooksPressedWhileHeldAndDisabledWhenNotInteractable) {
    auto& image = box("Btn", ui, {100, 100, 100, 50}, engine::Color::white());
    auto& button = image.object().addComponent<Button>();
    t.frame();
    EXPECT_EQ(image.rendererColor(), button.colors.normalColor);
    // The button covers x 100 to 200 and y 100 to 150, so this is its centre.
    input().beginTouch(1, {150, 125});
    t.frame();
    EXPECT_EQ(button.currentSelectionState(), SelectionState::Pressed);
    // The state changes at once but the colour fades, so the test waits past the fade's 0.1 s
    // before comparing it.
    t.seconds(0.2);
    EXPECT_EQ(image.rendererColor(), button.colors.pressedColor) << "after the 0.1 s fade";
    input().endTouch(1, {150, 125});
    t.frame();
    EXPECT_EQ(button.currentSelectionState(), SelectionState::Selected) << "a press selects it";
    button.setInteractable(false);
    // No frame is run in between: disabling changes the state and drops the selection immediately.
    EXPECT_EQ(button.currentSelectionState(), SelectionState::Disabled);
    EXPECT_EQ(system.currentSelectedGameObject(), nullptr)
        << "a button that stops taking input loses the selection";
    int clicks = 0;
    button.onClick.addListener([&] { ++clicks; });
    // Even a press made from code is ignored while the button is not interactable.
    button.press();
    EXPECT_EQ(clicks, 0);
}

// A button that also reports the pointer going down, being held and going up, as the app's own does.
class HoldButton : public Button {
  public:
    std::vector<std::string> log;
    bool held = false;
    void onPointerDown(engine::PointerEventData& e) override {
        // An override replaces Button's handler, so each one here calls it first to keep the
        // normal press, release and click behaviour.
        Button::onPointerDown(e);
        log.push_back("down");
        held = true;
    }
    void onPointerUp(engine::PointerEventData& e) override {
        Button::onPointerUp(e);
        log.push_back("up");
        held = false;
    }
    void update() override {
        Button::update();
        // Adds one entry per frame while the pointer is down, so the log also counts frames.
        if (held)
            log.push_back("held");
    }
};

TEST_F(Widgets, ADerivedButtonHearsDownHeldAndUpBesideTheClick) {
    auto& button =
        box("Hold", ui, {0, 0, 100, 100}, engine::Color::white()).object().addComponent<HoldButton>();
    button.onClick.addListener([&] { button.log.push_back("click"); });
    input().beginTouch(1, {50, 50});
    t.frames(3);
    input().endTouch(1, {50, 50});
    t.frame();
    // The press is handled before update in the first frame, so three frames give three "held". In
    // the release frame "up" comes before update, so there is no fourth, and the click follows the
    // release.
    EXPECT_THAT(button.log, testing::ElementsAre("down", "held", "held", "held", "up", "click"));
}

TEST_F(Widgets, TogglesInAGroupKeepOneOn) {
    auto& group = ui.addComponent<engine::ToggleGroup>();
    std::vector<engine::Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        // The toggles are 80 wide and start at x 0, 100 and 200, so the taps at (240, 40) hit the
        // centre of the third.
        auto& toggle = box("T" + std::to_string(i), ui, {i * 100.0f, 0, 80, 80}, engine::Color::white())
                           .object()
                           .addComponent<engine::Toggle>();
        // Set before joining the group, so the group starts with only the first toggle on.
        toggle.setIsOnWithoutNotify(i == 0);
        toggle.setGroup(&group);
        toggles.push_back(&toggle);
    }
    std::vector<bool> heard;
    toggles[2]->onValueChanged.addListener([&](bool on) { heard.push_back(on); });
    tap({240, 40});
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    tap({240, 40});
    EXPECT_TRUE(toggles[2]->isOn()) << "the last one on stays on";
    group.allowSwitchOff = true;
    tap({240, 40});
    EXPECT_FALSE(group.anyTogglesOn());
    // The first tap reports true and the third false. The second, which the group refuses, reports
    // nothing.
    EXPECT_THAT(heard, testing::ElementsAre(true, false));
}

TEST_F(Widgets, ASliderFollowsThePointerAndStepsWithTheArrowKeys) {
    auto& area = placed("Slider", ui, {100, 100, 200, 20});
    // placed makes only a rectangle; the Image is the graphic that pointer hits can find.
    area.addComponent<engine::Image>();
    auto& slider = area.addComponent<engine::Slider>();
    // Its size can be zero because the slider stretches it by moving its anchors, as the check of
    // anchorMax shows.
    auto& fill = placed("Fill", area, {0, 0, 0, 0});
    slider.fillRect = &RectTransform::of(fill);
    slider.minValue = 0;
    slider.maxValue = 10;
    std::vector<float> heard;
    slider.onValueChanged.addListener([&](float v) { heard.push_back(v); });
    // The slider spans x 100 to 300 with values 0 to 10, so x 150 is a quarter of the way, 2.5,
    // and x 250 is three quarters, 7.5.
    drag({150, 110}, {250, 110});
    EXPECT_FLOAT_EQ(slider.value(), 7.5f);
    EXPECT_FLOAT_EQ(heard.front(), 2.5f) << "the press itself sets the value";
    EXPECT_FLOAT_EQ(RectTransform::of(fill).anchorMax.x, 0.75f);
    drag({250, 110}, {900, 110});
    EXPECT_FLOAT_EQ(slider.value(), 10) << "clamped to the maximum";

    slider.wholeNumbers = true;
    // Arrow keys go to the selected object, so the slider is selected first. With wholeNumbers
    // set, one key press moves the value by 1, from 10 to 9.
    system.setSelectedGameObject(&area);
    input().tapKey(engine::KeyCode::LeftArrow);
    t.frame();
    EXPECT_FLOAT_EQ(slider.value(), 9);
}

class Scroll : public Widgets {
  protected:
    void SetUp() override {
        auto& view = placed("View", ui, {100, 100, 200, 100});
        view.addComponent<engine::Image>();
        view.addComponent<engine::RectMask2D>();
        scroll = &view.addComponent<engine::ScrollRect>();
        auto& content = SceneObject::create("Content", &view);
        auto& rt = RectTransform::of(content);
        // Anchored along the view's top edge with its pivot at the top left, the content has
        // anchoredPosition.y 0 at the top, and it grows as the content scrolls up. The range is
        // 500 - 100 = 400.
        rt.anchorMin = {0, 1};
        rt.anchorMax = {1, 1};
        rt.pivot = {0, 1};
        rt.sizeDelta = {0, 500};  // five times taller than the view
        scroll->content = &rt;
        scroll->horizontal = false;
        // Clamped movement without inertia leaves the content exactly where a drag ends, with no
        // spring or glide to upset the checked positions.
        scroll->movementType = engine::ScrollRect::MovementType::Clamped;
        scroll->inertia = false;
        t.frame();
    }
    engine::ScrollRect* scroll = nullptr;
};

TEST_F(Scroll, NormalisedPositionsRunFromTheBottomToTheTop) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "the content starts at the top";
    scroll->setVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(RectTransform::of(*scroll->content->object().parent()).worldRect().y, 100);
    EXPECT_FLOAT_EQ(scroll->content->worldRect().y, 100) << "the content's bottom at the view's bottom";
    scroll->setVerticalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.25f);
    // A quarter from the bottom is three quarters from the top: 0.75 x 400 = 300.
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition().y, 300);
}

TEST_F(Scroll, ADragMovesTheContentOnItsAxisWithinItsBoundsAndReportsBeginAndEnd) {
    std::vector<std::string> log;
    scroll->onBeginDragEvent.addListener([&](engine::PointerEventData&) { log.push_back("begin"); });
    scroll->onEndDragEvent.addListener([&](engine::PointerEventData&) { log.push_back("end"); });
    std::vector<Vector2> values;
    scroll->onValueChanged.addListener([&](Vector2 v) { values.push_back(v); });
    // Up 100 (and sideways, ignored) in steps of 25; the drag begins after the first step, past the
    // threshold, and moves the content from there.
    drag({200, 120}, {260, 220});
    EXPECT_THAT(log, testing::ElementsAre("begin", "end"));
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition().x, 0);
    // Four steps of 25 were made and the first was spent on starting the drag, so 3 x 25 = 75
    // remain.
    EXPECT_NEAR(scroll->content->anchoredPosition().y, 75, 0.01);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 75 / 400.0f, 1e-4);
    EXPECT_FALSE(values.empty());
    // Steps of 220 over the three that count ask for 660, more than the 325 left, so the content
    // stops at its end.
    drag({200, 120}, {200, 1000});
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4) << "clamped at the bottom";
}

TEST_F(Widgets, AChoiceListOpensAboveEverythingAndAPickChoosesAndCloses) {
    auto& dropdown = box("Choice", ui, {100, 400, 200, 40}, engine::Color::white())
                         .object()
                         .addComponent<engine::Dropdown>();
    auto& caption = placed("Label", dropdown.object(), {0, 0, 200, 40}).addComponent<engine::Text>();
    // The caption covers the whole choice, so it is kept out of pointer hits and the tap goes to
    // the box behind it.
    caption.raycastTarget = false;
    dropdown.captionText = &caption;
    dropdown.addOptions({"Weak", "Strong", "Off"});
    EXPECT_EQ(caption.text(), "Weak");
    std::vector<int> picked;
    dropdown.onValueChanged.addListener([&](int v) { picked.push_back(v); });

    tap({200, 420});
    ASSERT_TRUE(dropdown.isExpanded());
    // Items are named by their index from 0, so this is the second option.
    SceneObject* second = dropdown.list()->findChild("Item 1");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->findChild("Item Label")->getComponent<engine::Text>()->text(), "Strong");
    Vector2 at = RectTransform::of(*second).worldCenter();
    // The choice's bottom edge is at 400 and the rows are 40 high: the first row spans 360 to 400,
    // the second 320 to 360, with its centre at 340.
    EXPECT_NEAR(at.y, 400 - 40 - 20, 0.01) << "the list opens below the choice";
    tap(at);
    EXPECT_FALSE(dropdown.isExpanded());
    EXPECT_EQ(dropdown.value(), 1);
    EXPECT_EQ(caption.text(), "Strong");
    EXPECT_THAT(picked, testing::ElementsAre(1));

    tap({200, 420});
    tap({1000, 100});  // beside the list
    EXPECT_FALSE(dropdown.isExpanded());
    // A tap beside the open list closes it and keeps the earlier pick.
    EXPECT_EQ(dropdown.value(), 1);
}

TEST_F(Widgets, AnInputFieldTakesTypedKeysCheckedByItsContentType) {
    auto& image = box("Field", ui, {100, 300, 300, 40}, engine::Color::white());
    auto& field = image.object().addComponent<engine::InputField>();
    auto& shown = placed("Text", image.object(), {0, 0, 300, 40}).addComponent<engine::Text>();
    auto& hint = placed("Hint", image.object(), {0, 0, 300, 40}).addComponent<engine::Text>();
    shown.raycastTarget = hint.raycastTarget = false;
    field.textComponent = &shown;
    field.placeholder = &hint;
    field.contentType = engine::InputField::ContentType::EmailAddress;
    std::vector<std::string> ended;
    field.onEndEdit.addListener([&](const std::string& s) { ended.push_back(s); });
    t.frame();
    EXPECT_TRUE(hint.enabled());

    tap({200, 320});
    ASSERT_TRUE(field.isFocused());
    // One piece of text per frame. The space is dropped, which leaves "ab@".
    for (const char* typed : {"a", " ", "b", "@"}) {
        input().typeText(typed);
        t.frames(1);
    }
    // Characters are checked one by one, so only the second @ is lost and "x.yz" is added.
    field.insertText("x.y@z");
    EXPECT_EQ(field.text(), "ab@x.yz") << "no space and no second @ in an e-mail address";
    EXPECT_EQ(shown.text(), "ab@x.yz|") << "the caret at the end while the field has the focus";
    EXPECT_FALSE(hint.enabled());
    input().tapKey(engine::KeyCode::Backspace);
    t.frames(2);
    input().tapKey(engine::KeyCode::Return);
    t.frames(2);
    EXPECT_FALSE(field.isFocused());
    // Backspace took the "z" and Return ended the edit, which is reported once with the final
    // text.
    EXPECT_THAT(ended, testing::ElementsAre("ab@x.y"));

    field.contentType = engine::InputField::ContentType::Pin;
    field.characterLimit = 4;
    field.setText("");
    // The letter is dropped without using up the limit, so 1, 2, 3 and 4 fit and 5 is cut off.
    field.insertText("12a345");
    EXPECT_EQ(field.text(), "1234");
    // The mask has one star per character, and there is no caret because the field lost the focus
    // on Return.
    EXPECT_EQ(shown.text(), "****");
}

}  // namespace
