/*
 * Looks up the controller configuration once per world and keeps the pointer in that world's run
 * state, so later calls get the same object without asking the container again.
 */
#include "input/mapping/ControllerConfigHolder.h"

#include "engine/core/World.h"

namespace input {
namespace {

struct Held {
    ControllerConfig* config = nullptr;
    std::unique_ptr<ControllerConfig> own;
};

}  // namespace

ControllerConfig* ControllerConfigHolder::Config() {
    if (!engine::World::hasCurrent())
        return nullptr;
    auto& world = engine::World::current();
    auto& held = world.runState<Held>();
    if (held.config)
        return held.config;
    if (auto* owner = world.container().tryResolve<IControllerConfigOwner>()) {
        held.config = &owner->ControllerConfigManager();
        return held.config;
    }
    // Held owns this one, so the raw pointer needs no other owner.
    held.own = std::make_unique<ControllerConfig>();
    held.config = held.own.get();
    return held.config;
}

}  // namespace input
