#pragma once

namespace app {

class CoreBindings;

// The frame's behaviours, registered with the templates by name.
void RegisterFrameTypes();
// The frame's managers of the app core: connectivity, the game manager, the scene controller, audio.
void BindFrameManagers(CoreBindings& bindings);

}  // namespace app
