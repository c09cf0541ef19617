/*
 * Publishes the handler as the run's instance and as the current menu navigation when it wakes,
 * and withdraws both when it is destroyed.
 */
#include "input/ControlNavigationHandler.h"

#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"

namespace input {

void ControlNavigationHandler::awake() {
    app::RunInstance<ControlNavigationHandler>::set(this);
    app::IMenuNavigation::SetCurrent(this);
    // Only a root object is marked to survive scene loads.
    if (!object().parent())
        engine::dontDestroyOnLoad(object());
}

void ControlNavigationHandler::onDestroy() {
    // Destroying a second handler while another is published leaves the published one in place.
    if (Instance() == this || !Instance()) {
        app::RunInstance<ControlNavigationHandler>::clear(this);
        if (app::IMenuNavigation::Current() == this)
            app::IMenuNavigation::SetCurrent(nullptr);
    }
}

void ControlNavigationHandler::SetNewStateName(engine::SceneObject* a_state) {
    currentState_ = a_state;
}

void ControlNavigationHandler::RegisterTemplateType() {
    engine::ComponentTypes::define<ControlNavigationHandler>("ControlNavigationHandler");
}

}  // namespace input
