#pragma once

namespace engine {
class World;
}

namespace toolkit_demo {

// The folder below the resources that holds the demo's own templates and tables.
inline constexpr const char* kResourceFolder = "ToolkitDemo";

// Fills a fresh world with the toolkit's demo tour: the engine scenes "Gameplay" (which starts the UI
// framework on its splash panel) and "MainMenu", each with "Canvas", "CanvasOnTop", "UICamera" and an
// event system, from the demo's resources.
void setUp(engine::World& world);

}  // namespace toolkit_demo
