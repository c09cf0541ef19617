#pragma once

namespace app {
class CoreBindings;
}

namespace consent {

// The consent layer's template types: the age-gate scene, the consent dialogs and the permission bridge.
void RegisterConsentTypes();
// Binds the permission bridge of the app core and the base scene's location flow.
void BindConsentManagers(app::CoreBindings& bindings);

}  // namespace consent
