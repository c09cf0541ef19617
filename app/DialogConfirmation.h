#pragma once

#include <string>

#include "app/BaseGameDialog.h"
#include "engine/graphics/TextLayout.h"

namespace engine {
class Text;
}

namespace app {

// A message with one OK button, an optional close button and an optional header. Open data containing
// "no_ok_button" hides the OK button.
class DialogConfirmation : public BaseGameDialog {
  public:
    static constexpr const char* kNoOkButton = "no_ok_button";

    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Text> txtContent;
    bool isAlignCenter = true;
    engine::Ref<engine::Text> txtPositiveButton;
    engine::Ref<engine::SceneObject> header;
    engine::Ref<engine::SceneObject> btnClose;
    engine::Ref<engine::SceneObject> btnOK;
    std::string confirmData;
    // Run with confirmData after OK closed the dialog.
    TextAction confirmAction;
    bool isDialogCheckCallbackFromGC = false;

    // Hides the OK button when data contains "no_ok_button"; does not fire the load event.
    void OnLoaded(const std::string& data) override;
    void OnButtonClicked();
    void ActiveCloseButton(bool isActive);
    void SetHeaderVisibility(bool shouldShow);
    // Aligns the content to any anchor, despite the name.
    void setAlignLeft(engine::TextAnchor textAlign);
    // Closes the dialog (while it is the top one); data is ignored.
    void FinishedLoading(const std::string& data);

    void awake() override;

    static void RegisterTemplateType();
};

}  // namespace app
