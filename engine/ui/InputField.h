#pragma once

#include <string>
#include <string_view>

#include "engine/input/KeyCode.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Graphic;
class Text;

// A line (or lines) of text the player types into once it has the focus: clicking or selecting it
// focuses it; Return ends a single-line edit, Escape or losing the selection ends any edit. While it has
// the focus it takes the frame's typing (InputSystem::typedThisFrame) in order: characters go in at the
// caret, Backspace and Delete remove the character before or after it, the left and right arrows, Home
// and End move it. The caret shows as a bar in the label while the field has the focus.
class InputField : public Selectable,
                   public UpdateSelectedHandler,
                   public PointerClickHandler,
                   public SubmitHandler {
  public:
    enum class ContentType {
        Standard,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin
    };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };
    static constexpr const char* kCaret = "|";

    Ref<Text> textComponent;   // shows the text (masked for passwords and pins)
    Ref<Graphic> placeholder;  // shown while the text is empty
    int characterLimit = 0;    // 0: none
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;
    char asteriskChar = '*';
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the text and puts the caret at its end.
    void setText(std::string text);
    void setTextWithoutNotify(std::string text);
    bool isFocused() const { return focused_; }
    // The caret's place, in characters from the start.
    size_t caretPosition() const { return caret_; }
    void activateInputField();
    void deactivateInputField();
    // Typed characters, at the caret: each is checked against the content type and the limit before it
    // goes in; bytes that are not UTF-8 are dropped.
    void insertText(std::string_view typed);
    void deleteBackward();

    void onUpdateSelected(BaseEventData& data) override;
    void onPointerClick(PointerEventData& data) override;
    void onSubmit(BaseEventData& data) override;
    void onSelect(BaseEventData& data) override;
    void onDeselect(BaseEventData& data) override;
    void onEnable() override;
    void onDisable() override;

  private:
    // The text being edited, as characters, with the caret in it.
    struct Edit {
        std::u32string chars;
        size_t caret = 0;
    };

    bool accepts(char32_t c, const Edit& edit) const;
    bool multiLine() const { return lineType != LineType::SingleLine; }
    void insert(Edit& edit, std::string_view typed) const;
    // False when the key ends the edit.
    bool applyKey(Edit& edit, KeyCode key);
    void commit(const Edit& edit);
    void set(std::string text, bool notify);
    void updateLabel();

    std::string text_;
    size_t caret_ = 0;
    bool focused_ = false;
};

}  // namespace engine
