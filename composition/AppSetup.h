#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace composition {

// The app's scenes in build order: the logo scene is build index 0 and the first one loaded.
const std::vector<std::string>& SceneNames();

// Registers the app's behaviours, scenes and app core installer with a fresh world and asks for the
// first scene. With the development setting dev.backendScreen=1 the backend developer screen is a scene
// too ("BackendTest"), and it is the one asked for; without it that scene does not exist.
void setUp(engine::World& world);

// The same without opening the preference store or asking for a scene (tests do both themselves).
void registerApp(engine::World& world);

}  // namespace composition
