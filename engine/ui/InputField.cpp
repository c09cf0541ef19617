/*
 * An editable text field that takes typed input while it is focused. Each frame's typing is
 * replayed on an Edit, a decoded copy of the text with a caret, then commit() stores the result,
 * redraws the label and notifies listeners. The caret counts decoded characters, not bytes, so
 * text is converted from UTF-8 before editing and back afterwards. Focus comes from selection, a
 * left click or submit, and losing it reports the final text through onEndEdit.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/graphics/RichText.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
constexpr char32_t kReplacement = 0xFFFD;  // what the decoder makes of a byte that is not UTF-8
}  // namespace

void InputField::setText(std::string t) {
    set(std::move(t), true);
}
void InputField::setTextWithoutNotify(std::string t) {
    set(std::move(t), false);
}

// Replaces the whole text from code, without the content type checks that typing goes through. The
// limit counts characters, so an accented letter of two bytes uses one place. The caret moves to
// the end, which is why the label is refreshed even when the text is unchanged.
void InputField::set(std::string t, bool notify) {
    if (!multiLine())
        std::erase(t, '\n');
    std::u32string chars = decodeUtf8(t);
    if (characterLimit > 0 && chars.size() > static_cast<size_t>(characterLimit)) {
        chars.resize(static_cast<size_t>(characterLimit));
        t = encodeUtf8(chars);
    }
    caret_ = chars.size();
    if (t == text_) {
        updateLabel();
        return;
    }
    text_ = std::move(t);
    updateLabel();
    if (notify)
        onValueChanged.invoke(text_);
}

// Stores a finished edit. Moving the caret alone refreshes the label without a notification. The
// new text is in place before listeners run, so they can read it back from the field.
void InputField::commit(const Edit& edit) {
    std::string t = encodeUtf8(edit.chars);
    caret_ = std::min(edit.caret, edit.chars.size());
    if (t == text_) {
        updateLabel();
        return;
    }
    text_ = std::move(t);
    updateLabel();
    onValueChanged.invoke(text_);
}

void InputField::updateLabel() {
    if (Text* label = textComponent.get()) {
        bool masked = contentType == ContentType::Password || contentType == ContentType::Pin;
        std::u32string chars = decodeUtf8(text_);
        std::string shown = masked ? std::string(chars.size(), asteriskChar) : text_;
        if (focused_ && !readOnly) {
            size_t at = std::min(caret_, chars.size());
            // The caret mark is inserted by byte offset. With the caret after "né" that is 3,
            // since é takes two bytes; in masked text each character is one byte, so the offset is
            // 2.
            size_t byte = masked ? at : encodeUtf8(std::u32string_view(chars).substr(0, at)).size();
            shown.insert(byte, kCaret);
        }
        // Typed markup must appear as plain characters rather than be interpreted.
        label->supportRichText = false;
        label->setText(shown);
    }
    if (Graphic* hint = placeholder.get())
        hint->setEnabled(text_.empty());
}

void InputField::onEnable() {
    Selectable::onEnable();
    updateLabel();
}

void InputField::onDisable() {
    // A focused field that gets disabled still ends its edit and fires onEndEdit.
    deactivateInputField();
    Selectable::onDisable();
}

void InputField::activateInputField() {
    if (!isActiveAndEnabled() || !isInteractable() || readOnly)
        return;
    // The caret jumps to the end only on gaining focus, so clicking a field already being edited
    // leaves it in place.
    if (!focused_)
        caret_ = decodeUtf8(text_).size();
    focused_ = true;
    updateLabel();
}

void InputField::deactivateInputField() {
    if (!focused_)
        return;
    // Cleared first so the label is redrawn without a caret mark, and so a listener that calls
    // this again returns at once instead of firing onEndEdit twice.
    focused_ = false;
    updateLabel();
    onEndEdit.invoke(text_);
}

// Judges one character against the edit as it stands, so earlier characters of the same input
// count. Every character above 0x7F passes as a letter.
bool InputField::accepts(char32_t c, const Edit& edit) const {
    auto digit = [](char32_t ch) { return ch >= U'0' && ch <= U'9'; };
    auto letter = [](char32_t ch) {
        return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z') || ch > 0x7F;
    };
    const std::u32string& current = edit.chars;
    bool atStart = edit.caret == 0;
    char32_t before = atStart ? 0 : current[edit.caret - 1];
    bool hasMinus = current.find(U'-') != std::u32string::npos;
    if (c == U'\n')
        return multiLine();
    if (c < 0x20 || c == 0x7F || c == kReplacement)
        return false;
    switch (contentType) {
        case ContentType::Standard:
        case ContentType::Password:
            return true;
        case ContentType::Pin:
            return digit(c);
        case ContentType::IntegerNumber:
            // A minus is taken only at the very start: with "5", it is accepted at caret 0 and
            // refused at caret 1.
            return digit(c) || (c == U'-' && atStart && !hasMinus);
        case ContentType::DecimalNumber:
            return digit(c) || (c == U'-' && atStart && !hasMinus) ||
                   (c == U'.' && current.find(U'.') == std::u32string::npos);
        case ContentType::Alphanumeric:
            return digit(c) || letter(c);
        case ContentType::Name:
            return letter(c) || c == U'\'' || (c == U' ' && !atStart && before != U' ');
        case ContentType::EmailAddress:
            if (c == U'@')
                return current.find(U'@') == std::u32string::npos;
            return digit(c) || letter(c) ||
                   std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.").find(c) != std::u32string::npos;
    }
    return false;
}

// Inserts the accepted characters one by one, skipping refused ones and stopping at the limit. For
// names, a to z is capitalised at the start and after a space, so "ann lee" becomes "Ann Lee".
void InputField::insert(Edit& edit, std::string_view typed) const {
    for (char32_t c : decodeUtf8(typed)) {
        if (characterLimit > 0 && edit.chars.size() >= static_cast<size_t>(characterLimit))
            break;
        if (!accepts(c, edit))
            continue;
        bool wordStart = edit.caret == 0 || edit.chars[edit.caret - 1] == U' ';
        if (contentType == ContentType::Name && wordStart && c >= U'a' && c <= U'z')
            c = c - U'a' + U'A';
        edit.chars.insert(edit.caret, 1, c);
        ++edit.caret;
    }
}

void InputField::insertText(std::string_view typed) {
    if (readOnly)
        return;
    Edit edit{decodeUtf8(text_), std::min(caret_, decodeUtf8(text_).size())};
    insert(edit, typed);
    commit(edit);
}

void InputField::deleteBackward() {
    if (readOnly)
        return;
    Edit edit{decodeUtf8(text_), std::min(caret_, decodeUtf8(text_).size())};
    applyKey(edit, KeyCode::Backspace);
    commit(edit);
}

// Answers false only when Return should end the edit; unhandled keys answer true and change
// nothing. Backspace in "abc" at caret 2 removes the b and leaves the caret at 1.
bool InputField::applyKey(Edit& edit, KeyCode key) {
    switch (key) {
        case KeyCode::Backspace:
            if (edit.caret > 0)
                edit.chars.erase(--edit.caret, 1);
            return true;
        case KeyCode::Delete:
            if (edit.caret < edit.chars.size())
                edit.chars.erase(edit.caret, 1);
            return true;
        case KeyCode::LeftArrow:
            edit.caret = edit.caret > 0 ? edit.caret - 1 : 0;
            return true;
        case KeyCode::RightArrow:
            edit.caret = std::min(edit.caret + 1, edit.chars.size());
            return true;
        case KeyCode::Home:
            edit.caret = 0;
            return true;
        case KeyCode::End:
            edit.caret = edit.chars.size();
            return true;
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
            if (lineType != LineType::MultiLineNewline)
                return false;
            insert(edit, "\n");
            return true;
        default:
            return true;
    }
}

void InputField::onUpdateSelected(BaseEventData& data) {
    if (!focused_)
        return;
    InputSystem& input = InputSystem::of(world());
    // Escape wins over anything typed in the same frame, which is dropped. Text committed in
    // earlier frames stays.
    if (input.wasKeyPressed(KeyCode::Escape)) {
        deactivateInputField();
        data.use();
        return;
    }
    if (!readOnly && !input.typedThisFrame().empty()) {
        // Text and keys are applied in the order they arrived and committed once. Typing "ab",
        // Backspace and "c" within one frame yields "ac" and a single onValueChanged.
        Edit edit{decodeUtf8(text_), std::min(caret_, decodeUtf8(text_).size())};
        bool ended = false;
        for (const InputSystem::Typed& typed : input.typedThisFrame()) {
            if (!typed.text.empty())
                insert(edit, typed.text);
            else if (!applyKey(edit, typed.key)) {
                ended = true;
                break;  // what was typed after Return is not this edit's
            }
        }
        // Committing before deactivating lets onEndEdit carry the text typed just ahead of Return.
        commit(edit);
        if (ended)
            deactivateInputField();
    }
    // A focused field marks the event used even in frames without typing.
    data.use();
}

void InputField::onPointerClick(PointerEventData& data) {
    if (data.button == PointerButton::Left)
        activateInputField();
}

void InputField::onSubmit(BaseEventData&) {
    if (!focused_)
        activateInputField();
}

void InputField::onSelect(BaseEventData& data) {
    Selectable::onSelect(data);
    activateInputField();
}

void InputField::onDeselect(BaseEventData& data) {
    // The edit ends before the base class handles the deselection.
    deactivateInputField();
    Selectable::onDeselect(data);
}

}  // namespace engine
