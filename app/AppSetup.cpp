/*
 * Opens the world's stored preferences from prefs.db in its persistent data folder.
 */
#include "app/AppSetup.h"

#include "engine/core/World.h"

namespace app {

void setUp(engine::World& world) {
    world.prefs().open(world.application().persistentDataPath() / "prefs.db");
}

}  // namespace app
