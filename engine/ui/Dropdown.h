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

}  // namespace engine
