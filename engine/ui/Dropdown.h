#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Sprite.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Image;
class Text;

// A choice list: shows the chosen option's text (and picture) and, when clicked or submitted, opens a
// list of every option above the other canvases; picking one chooses it, clicking anywhere else or
// cancelling closes the list.
class Dropdown : public Selectable, public PointerClickHandler, public SubmitHandler, public CancelHandler {
  public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    std::vector<OptionData> options;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    UIEvent<int> onValueChanged;
    // The opened list's look.
    float itemHeight = 40;
    Color listColor = Color::white();
    Color itemTextColor{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
    int itemFontSize = 14;

    int value() const { return value_; }
    void setValue(int value);
    void setValueWithoutNotify(int value);
    void refreshShownValue();
    void addOptions(const std::vector<std::string>& texts);
    void clearOptions();

    void show();
    void hide();
    bool isExpanded() const { return list_.get() != nullptr; }
    // The opened list (children "Item 0", "Item 1", ... each a button with a "Item Label" text).
    SceneObject* list() const { return list_.get(); }

    void onPointerClick(PointerEventData& data) override;
    void onSubmit(BaseEventData& data) override;
    void onCancel(BaseEventData& data) override;
    void onEnable() override;
    void onDisable() override;

  private:
    void set(int value, bool notify);
    int value_ = 0;
    Ref<SceneObject> list_;
    Ref<SceneObject> blocker_;
};

// A line (or lines) of text the player types into once it has the focus: clicking or selecting it
// focuses it; Return ends a single-line edit, Escape or losing the selection ends any edit.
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
    void setText(std::string text);
    void setTextWithoutNotify(std::string text);
    bool isFocused() const { return focused_; }
    void activateInputField();
    void deactivateInputField();
    // Typed characters (from the keyboard keys, or a window's text input): each is checked against the
    // content type and the limit before it is added.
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
    bool accepts(char32_t c, const std::u32string& current) const;
    bool multiLine() const { return lineType != LineType::SingleLine; }
    void set(std::string text, bool notify);
    void updateLabel();

    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
