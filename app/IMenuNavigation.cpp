/*
 * Keeps the menu navigation handler in the run state of the current world rather than in a static,
 * so it belongs to that world.
 */
#include "app/IMenuNavigation.h"

#include "engine/core/World.h"

namespace app {

namespace {

struct MenuNavigationState {
    IMenuNavigation* current = nullptr;
};

}  // namespace

IMenuNavigation* IMenuNavigation::Current() {
    // The run state needs a world, so this test comes first.
    if (!engine::World::hasCurrent())
        return nullptr;
    return engine::World::current().runState<MenuNavigationState>().current;
}

void IMenuNavigation::SetCurrent(IMenuNavigation* navigation) {
    engine::World::current().runState<MenuNavigationState>().current = navigation;
}

}  // namespace app
