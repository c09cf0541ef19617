/*
 * Fills in the two drop-down lists of a settings panel whenever it is enabled, and handles the
 * closing of the settings window. Enabling first turns option keys into texts, then builds the
 * vibration caption from those texts, and last selects the stored button layout. The window shares
 * no state with the panel: it asks the input controller to save and then destroys its own object.
 */
#include "input/editor/ControlLayoutEditorUI.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "input/pad/DialogControls.h"
#include "input/runtime/GameInputController.h"
#include "toolkit/MyLocalizationManager.h"

namespace input {

void ControlLayoutEditorUI::onEnable() {
    using MyClasses::MyLocalizationManager;
    // Options the template writes as localisation keys show their texts.
    for (engine::Dropdown* list : {hapticDropdown.get(), buttonLayoutDropdown.get()})
        if (list)
            for (auto& option : list->options)
                if (option.text.starts_with("_"))
                    option.text = MyLocalizationManager::LoadKey(option.text);
    // Must come after the loop above, since the caption copies the option's text and would
    // otherwise show the raw key.
    showCaption();
    // A list below this panel redraws its own caption when it wakes after it: written again then.
    invoke([this] { showCaption(); }, 0);
    if (engine::Dropdown* layout = buttonLayoutDropdown.get())
        layout->setValue(StoredButtonLayout(world()));
}

void ControlLayoutEditorUI::showCaption() {
    using MyClasses::MyLocalizationManager;
    if (engine::Dropdown* haptic = hapticDropdown.get(); haptic && haptic->captionText) {
        // The index is checked against the list, so an empty list or an index such as -1 gives an
        // empty option and the caption ends after the colon and space.
        int chosen = haptic->value();
        std::string option = chosen >= 0 && chosen < static_cast<int>(haptic->options.size())
                                 ? haptic->options[static_cast<size_t>(chosen)].text
                                 : std::string();
        haptic->captionText->setText(MyLocalizationManager::LoadKey("_HAPTIC_LABEL") + ": " + option);
    }
}

void ControlLayoutEditorUI::RegisterTemplateType() {
    using Self = ControlLayoutEditorUI;
    engine::ComponentTypes::define<Self>("ControlLayoutEditorUI")
        .field("hapticDropdown", &Self::hapticDropdown)
        .field("buttonLayoutDropdown", &Self::buttonLayoutDropdown);
}

void ControlSettingsWindow::OnClickClose() {
    // Without a controller nothing is saved, but the window still closes.
    if (auto* controller = GameInputController::Instance())
        controller->SaveInputSettings();
    world().destroy(object());
}

void ControlSettingsWindow::RegisterTemplateType() {
    using Self = ControlSettingsWindow;
    engine::ComponentTypes::define<Self>("ControlSettingsWindow")
        .method("OnClickClose", &Self::OnClickClose)
        .method("OnClickTellMeMore", &Self::OnClickTellMeMore)
        .method("OnSliderSensitivyChange", &Self::OnSliderSensitivyChange);
}

}  // namespace input
