#pragma once

namespace app {
class CoreBindings;
}

namespace input {

void RegisterInputTypes();
// The input controller, bound disabled: the menus and the play scene switch it on.
void BindInputManagers(app::CoreBindings& bindings);

}  // namespace input
