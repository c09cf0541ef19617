/*
 * Points the world's resources at the demo's own folder, registers the demo's types and two
 * scenes, then loads "Gameplay". Each scene is filled from templates when its registered builder
 * runs.
 */
#include "shell/toolkit_demo/ToolkitDemo.h"

#include <filesystem>

#include "engine/core/World.h"
#include "engine/ui/Templates.h"
#include "shell/toolkit_demo/MyUIDemoPanels.h"

namespace toolkit_demo {

namespace {

void buildScene(engine::World& world, bool withStart) {
    auto& templates = engine::Templates::of(world);
    for (const char* name : {"Canvas", "CanvasOnTop", "UICamera", "EventSystem"})
        if (auto* object = templates.instantiate(std::string("Templates/Scenes/") + name))
            object->setName(name);
    if (withStart)
        if (auto* start = templates.instantiate("Templates/Scenes/UIStart"))
            start->setName("UIStart");
}

}  // namespace

void setUp(engine::World& world) {
    auto own = world.resources().root() / kResourceFolder;
    // Without that folder the root stays as the world came with it, and the templates are looked
    // up there.
    if (std::filesystem::is_directory(own))
        world.resources().setRoot(own);
    RegisterToolkitDemoTypes();
    world.registerScene("Gameplay", [&world](engine::Scene&) { buildScene(world, true); });
    world.registerScene("MainMenu", [&world](engine::Scene&) { buildScene(world, false); });
    world.loadScene("Gameplay");
}

}  // namespace toolkit_demo
