#include "input/InputTypes.h"

#include "app/CoreBindings.h"
#include "engine/ui/ComponentTypes.h"
#include "input/ControlNavigationHandler.h"
#include "input/GameInputController.h"

namespace input {

void RegisterInputTypes() {
    engine::ComponentTypes::define<GameInputController>("GameInputController")
        .field("isEnableUpdate", &GameInputController::isEnableUpdate);
    ControlNavigationHandler::RegisterTemplateType();
}

void BindInputManagers(app::CoreBindings& bindings) {
    if (auto* controller = bindings.bind<GameInputController>("GameInputController"))
        controller->setEnabled(false);
}

}  // namespace input
