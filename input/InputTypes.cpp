/*
 * Connects the input classes to the engine and the app core. RegisterInputTypes() enters them in
 * the component type table, and BindInputManagers() sets up the shared controller and loads the
 * button mapping.
 */
#include "input/InputTypes.h"

#include "app/CoreBindings.h"
#include "engine/ui/ComponentTypes.h"
#include "input/ActiveController.h"
#include "input/AdvancedControlEditor.h"
#include "input/ButtonSetting.h"
#include "input/ControlLayoutEditorUI.h"
#include "input/ControlLayoutManager.h"
#include "input/ControlNavigationHandler.h"
#include "input/CustomControlItem.h"
#include "input/DialogAdvancedControlSettings.h"
#include "input/DialogControllerMapping.h"
#include "input/DialogControls.h"
#include "input/GameInputController.h"
#include "input/HapticTouch.h"
#include "input/TouchPressureHelper.h"

namespace input {

void RegisterInputTypes() {
    // isEnableUpdate is exposed as a field under its own name. It is checked inside update() and
    // is separate from the component's enabled state, which BindInputManagers() turns off.
    engine::ComponentTypes::define<GameInputController>("GameInputController")
        .field("isEnableUpdate", &GameInputController::isEnableUpdate);
    ControlLayoutManager::RegisterTemplateType();
    ControlNavigationHandler::RegisterTemplateType();
    ButtonMappingCell::RegisterTemplateType();
    DialogButtonRecognition::RegisterTemplateType();
    DialogControllerButtonSelection::RegisterTemplateType();
    DialogControllerMapping::RegisterTemplateType();
    AdvancedControlEditor::RegisterTemplateType();
    DialogAdvancedControlSettings::RegisterTemplateType();
    // Defined here without fields: its mode lives in the run state, not in the component.
    engine::ComponentTypes::define<HapticTouch>("HapticTouch");
    ButtonSetting::RegisterTemplateType();
    ButtonSettingGroup::RegisterTemplateType();
    GravityController::RegisterTemplateType();
    TouchPressureHelper::RegisterTemplateType();
    DialogControls::RegisterTemplateType();
    DialogControlsHandheld::RegisterTemplateType();
    DialogCustomizeControlInstruction::RegisterTemplateType();
    ControlLayoutEditorUI::RegisterTemplateType();
    ControlSettingsWindow::RegisterTemplateType();
    CustomControlItem::RegisterTemplateType();
}

void BindInputManagers(app::CoreBindings& bindings) {
    // The binding may yield nothing; disabling is then skipped, but the mapping is still loaded.
    if (auto* controller = bindings.bind<GameInputController>("GameInputController"))
        controller->setEnabled(false);
    // The player's remapping (or the defaults) is read as soon as the app core stands.
    ActiveController::LoadMappingData(false);
}

}  // namespace input
