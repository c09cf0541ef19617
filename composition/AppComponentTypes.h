#pragma once

namespace composition {

// Registers the app's behaviours with the templates by name, so that the core's template and the scene
// and dialog templates can create them. Call once, before such templates are built.
void RegisterAppComponentTypes();

}  // namespace composition
