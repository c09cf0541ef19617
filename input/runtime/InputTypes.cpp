/*
 * Connects the input layer to the engine in two steps: one function makes its component types
 * known to the type registry, the other binds the controller on the app core and loads the button
 * mapping. Most types describe themselves through their own RegisterTemplateType, while two are
 * defined directly here.
 */
#include "input/runtime/InputTypes.h"

#include "app/CoreBindings.h"
#include "engine/ui/ComponentTypes.h"
#include "input/editor/AdvancedControlEditor.h"
#include "input/editor/ControlLayoutEditorUI.h"
#include "input/editor/CustomControlItem.h"
#include "input/editor/DialogAdvancedControlSettings.h"
#include "input/mapping/DialogControllerMapping.h"
#include "input/pad/ButtonSetting.h"
#include "input/pad/ControlLayoutManager.h"
#include "input/pad/DialogControls.h"
#include "input/pad/HapticTouch.h"
#include "input/pad/TouchPressureHelper.h"
#include "input/runtime/ActiveController.h"
#include "input/runtime/ControlNavigationHandler.h"
#include "input/runtime/GameInputController.h"

namespace input {

void RegisterInputTypes() {
    // Exposes a single field of the controller by name; its other public members, such as
    // isKeyBindingEnabled, are not registered here.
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
    // Registered by name alone, with no fields.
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
    // The bind can yield null, in which case there is nothing to disable, but the mapping below is
    // still loaded. Disabling the component leaves isEnableUpdate as it was, so the two switches
    // stay independent.
    if (auto* controller = bindings.bind<GameInputController>("GameInputController"))
        controller->setEnabled(false);
    // The player's remapping (or the defaults) is read as soon as the app core stands.
    ActiveController::LoadMappingData(false);
}

}  // namespace input
