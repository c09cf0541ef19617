#pragma once

namespace app {
class CoreBindings;
}

namespace Brenwick {

void RegisterBackendTypes();
// The backend client.
void BindBackendManagers(app::CoreBindings& bindings);

}  // namespace Brenwick
