// An input field takes the frame's typing in the order it came: every character of every text event,
// however many arrive before one frame, with the editing keys between them.
#include <gmock/gmock.h>

#include <functional>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using engine::InputField;
using engine::InputSystem;
using engine::KeyCode;

namespace {

// Starts each test with one empty field that already has the focus. The text label is a child of
// the field's own picture.
class InputFieldTyping : public UiFixture {
  protected:
    // The members' initialisers run before this body, so the canvas and the event system already
    // exist when the field is built.
    InputFieldTyping() {
        auto& image = box("Field", ui, {100, 300, 400, 40}, engine::Color::white());
        field = &image.object().addComponent<InputField>();
        label = &placed("Text", image.object(), {0, 0, 400, 40}).addComponent<engine::Text>();
        // The label covers the whole field; as a hit target it would be what the tap lands on
        // instead of the field.
        label->raycastTarget = false;
        field->textComponent = label;
        t.frame();
        // The middle of the field, which spans 100 to 500 across and 300 to 340 up. The tap gives
        // it the focus.
        tap({300, 320});
    }

    engine::EventSystem& system = eventSystem();
    engine::SceneObject& ui = canvas("Canvas");
    InputField* field = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(InputFieldTyping, EverythingTypedBeforeAFrameGoesInInItsOrder) {
    struct Row {
        const char* name;
        std::function<void(InputSystem&)> type;  // all before one frame
        const char* expected;
        // Counted in characters, not bytes: the row beyond ASCII has 2 + 3 + 4 bytes in UTF-8 and
        // ends at 3.
        size_t caret;
    };
    const std::vector<Row> rows = {
        {"a path, one text event a character",
         [](InputSystem& in) {
             for (const char* c : {"C", ":", "~", "/", "b", "a", "l", "l", "o", "o", "n"})
                 in.typeText(c);
         },
         "C:~/balloon", 11},
        {"one event of many characters", [](InputSystem& in) { in.typeText("~/x::yy"); }, "~/x::yy", 7},
        {"characters beyond ASCII", [](InputSystem& in) { in.typeText("é€😀"); }, "é€😀", 3},
        {"bytes that are not UTF-8 are dropped",
         [](InputSystem& in) {
             // The byte 0xff occurs nowhere in UTF-8, and dropping it leaves the a before it. The
             // b has a literal of its own, since directly after the escape it would be read as one
             // more hex digit.
             in.typeText("a\xff");
             in.typeText("b");
         },
         "ab", 2},
        {"control characters are not text", [](InputSystem& in) { in.typeText("a\tb\x7f"); }, "ab", 2},
        {"a backspace between characters",
         [](InputSystem& in) {
             in.typeText("abc");
             in.tapKey(KeyCode::Backspace);
             in.typeText("d");
         },
         "abd", 3},
        {"a held backspace repeating",
         [](InputSystem& in) {
             in.typeText("abcd");
             in.tapKey(KeyCode::Backspace);
             // Each typeKey repeats the key without a new tap. Together with the tap three
             // characters go: abcd, abc, ab, a.
             in.typeKey(KeyCode::Backspace);
             in.typeKey(KeyCode::Backspace);
         },
         "a", 1},
        {"arrows, home and end move the caret",
         [](InputSystem& in) {
             // The caret goes from 2 to 1, the b makes abc with the caret at 2, home and > give
             // >abc at 1, then end and < finish at 5.
             in.typeText("ac");
             in.tapKey(KeyCode::LeftArrow);
             in.typeText("b");
             in.tapKey(KeyCode::Home);
             in.typeText(">");
             in.tapKey(KeyCode::End);
             in.typeText("<");
         },
         ">abc<", 5},
        {"delete takes the character after the caret",
         [](InputSystem& in) {
             in.typeText("xabc");
             in.tapKey(KeyCode::Home);
             // The first delete takes the x after the caret at 0. The second comes with the caret
             // at the end and finds nothing to take.
             in.tapKey(KeyCode::Delete);
             in.tapKey(KeyCode::End);
             in.tapKey(KeyCode::Delete);
         },
         "abc", 3},
        {"the caret stops at both ends",
         [](InputSystem& in) {
             in.typeText("ab");
             // Four steps left from 2 stop at 0, where the backspace has nothing to erase. After
             // the 1 the caret is at 1, and four steps right stop at 3, so the 2 lands at the end.
             for (int i = 0; i < 4; ++i)
                 in.typeKey(KeyCode::LeftArrow);
             in.typeKey(KeyCode::Backspace);
             in.typeText("1");
             for (int i = 0; i < 4; ++i)
                 in.typeKey(KeyCode::RightArrow);
             in.typeText("2");
         },
         "1ab2", 4},
        {"return ends the edit, what follows is not typed",
         [](InputSystem& in) {
             in.typeText("ok");
             // The field drops the focus here, in the middle of the frame's input, so the text
             // queued after it is lost.
             in.tapKey(KeyCode::Return);
             in.typeText("more");
         },
         "ok", 2},
        {"keys alone type nothing",
         [](InputSystem& in) {
             // Key presses carry no characters; those come through typeText.
             in.tapKey(KeyCode::A);
             in.tapKey(KeyCode::Alpha1);
             in.tapKey(KeyCode::Space);
         },
         "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one field, so the text of the row before has to go first.
        field->setText("");
        // The row with return leaves the field without the focus, and the row after it needs a new
        // tap.
        if (!field->isFocused())
            tap({300, 320});
        ASSERT_TRUE(field->isFocused());
        row.type(input());
        // The first frame takes the whole queue; the second lets tapped keys go up before the next
        // row.
        t.frames(2);
        EXPECT_EQ(field->text(), row.expected);
        EXPECT_EQ(field->caretPosition(), row.caret);
    }
}

TEST_F(InputFieldTyping, TheLabelShowsTheCaretOnlyWhileTheFieldHasTheFocus) {
    input().typeText("abc");
    input().tapKey(KeyCode::LeftArrow);
    t.frames(2);
    EXPECT_EQ(label->text(), "ab|c");
    // The type changes in the middle of an edit. The text and the caret between b and c stay as
    // they are; the label alone switches to asterisks.
    field->contentType = InputField::ContentType::Password;
    input().typeText("é");
    t.frames(1);
    EXPECT_EQ(field->text(), "abéc");
    // One asterisk a character: é is two bytes but shows as one, and the caret stands after the
    // third of four.
    EXPECT_EQ(label->text(), "***|*");
    // Escape ends the edit but keeps what was typed. Without the focus the bar disappears and four
    // asterisks are left.
    input().tapKey(KeyCode::Escape);
    t.frames(2);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(label->text(), "****");
}

TEST_F(InputFieldTyping, AMultiLineFieldTakesReturnAsANewLineAndOneChangeAFrame) {
    field->lineType = InputField::LineType::MultiLineNewline;
    std::vector<std::string> changes;
    field->onValueChanged.addListener([&](const std::string& s) { changes.push_back(s); });
    input().typeText("one");
    input().tapKey(KeyCode::Return);
    input().typeText("two");
    t.frames(2);
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->text(), "one\ntwo");
    // Seven characters arrive before the frame, yet the listener hears once, with the finished
    // text.
    EXPECT_THAT(changes, testing::ElementsAre("one\ntwo"));
}

TEST_F(InputFieldTyping, AFieldWithoutTheFocusTakesNothing) {
    // The fixture's tap has focused the field, so the focus has to be given up first.
    input().tapKey(KeyCode::Escape);
    t.frames(2);
    ASSERT_FALSE(field->isFocused());
    input().typeText("lost");
    t.frames(2);
    EXPECT_EQ(field->text(), "");
}

}  // namespace
