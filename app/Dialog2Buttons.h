#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/BaseGameDialog.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace app {

// A question with a positive and a negative button and an optional close button. The open data may be a
// JSON object choosing the buttons' backgrounds: {"positiveColor": "Green", "negativeColor": "Red"}.
// Every callback receives the open data and runs after the dialog has left the stack.
class Dialog2Buttons : public BaseGameDialog {
  public:
    enum class BackgroundColor { Red = 0, Green = 1, Blue = 2 };

    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Text> txtContent;
    engine::Ref<engine::Text> txtButtonNamePositive;
    engine::Ref<engine::Text> txtButtonNameNegative;
    engine::Ref<engine::Image> bgPositiveButton;
    engine::Ref<engine::Image> bgNegativeButton;
    // Indexed by BackgroundColor.
    std::vector<std::shared_ptr<engine::Sprite>> backgroundSprites;
    TextAction positiveAction;
    TextAction negativeAction;
    engine::Ref<engine::SceneObject> btnClose;
    // The open data; passed to every callback.
    std::string dataString;
    // Whether the close button closes every dialog that allows it, or only this one.
    bool forceCloseAllDialogsWhenClose = true;

    // Keeps data and applies its colour words; does not fire the load event.
    void OnLoaded(const std::string& data) override;
    // The sprite at color's index, or at 0 when the index is beyond the sprites.
    void UpdateBackground(engine::Image* image, BackgroundColor color);

    void OnButtonYesClicked();
    void OnButtonNoClicked();
    void OnCloseAllDialog();
    void ActiveCloseButton(bool isActive);

    void awake() override;

    static void RegisterTemplateType();

  private:
    void ApplyColourWords(const std::string& data);
};

}  // namespace app
