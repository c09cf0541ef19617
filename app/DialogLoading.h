#pragma once

#include <string>

#include "app/BaseGameDialog.h"

namespace engine {
class Text;
}

namespace app {

// The waiting dialog that blocks the screen during a request, with a message and an optional cancel
// button. Its cancel action runs before it closes.
class DialogLoading : public BaseGameDialog {
  public:
    static constexpr const char* kCancelPrefix = "cancel - ";

    engine::Ref<engine::SceneObject> mCanvas;
    engine::Ref<engine::Text> txtTitle;
    // The cancel button's caption; its parent object is the button.
    engine::Ref<engine::Text> txtButtonDone;
    TextAction loadingCancelAction;
    // Appended to the cancel action's argument; set only in a template.
    std::string customData;

    // Does nothing (does not fire the load event).
    void OnLoaded(const std::string& data) override;
    // Shows or hides the cancel button and makes the dialog the controller navigation's current state.
    void SetActiveButton(bool status);
    void OnButtonClicked();
    // Closes the dialog while it is the top one; data is ignored.
    void FinishedLoading(const std::string& data);

    void awake() override;

    static void RegisterTemplateType();
};

}  // namespace app
