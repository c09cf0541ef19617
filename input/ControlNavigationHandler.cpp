#include "input/ControlNavigationHandler.h"

#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"

namespace input {

void ControlNavigationHandler::awake() {
    instance_ = this;
    if (!object().parent())
        engine::dontDestroyOnLoad(object());
}

void ControlNavigationHandler::onDestroy() {
    if (!instance_ || instance_.get() == this)
        instance_.reset();
}

void ControlNavigationHandler::SetNewStateName(engine::SceneObject* a_state) {
    currentState_ = a_state;
}

void ControlNavigationHandler::RegisterTemplateType() {
    engine::ComponentTypes::define<ControlNavigationHandler>("ControlNavigationHandler");
}

}  // namespace input
