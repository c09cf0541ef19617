#pragma once

namespace engine {
class World;
}

namespace app {

// Registers the app's scenes and services with a fresh world and asks for the first scene.
void setUp(engine::World& world);

}  // namespace app
