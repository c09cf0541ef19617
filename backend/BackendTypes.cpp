/*
 * Registers OstrineSDK as a component type and binds it as a manager, using the same name for
 * both.
 */
#include "backend/BackendTypes.h"

#include "app/CoreBindings.h"
#include "backend/OstrineSDK.h"
#include "engine/ui/ComponentTypes.h"

namespace Brenwick {

void RegisterBackendTypes() {
    engine::ComponentTypes::define<OstrineSDK>("OstrineSDK");
}

void BindBackendManagers(app::CoreBindings& bindings) {
    bindings.bind<OstrineSDK>("OstrineSDK");
}

}  // namespace Brenwick
