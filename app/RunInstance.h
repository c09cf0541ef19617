#pragma once

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace app {

// How app code reaches a manager, in order of preference:
//  1. A manager of the app core: injected. The component takes it from the container in inject(), or
//     resolves it where it is used (world().container().tryResolve<T>()); a manager of a higher layer is
//     reached the same way through the interface it implements (AppServices.h), which the composition binds.
//  2. A part of the component's own template: a Ref field that the template fills, or a child found by name.
//  3. The static Instance() a Part names: a forward over the world's run state (RunInstance below, or a
//     class's Run struct through World::runState). World::current() is used only inside such forwards.
// Shared flags, counters and cached values likewise live in the world's run state, never in static
// members, so that every world (each test's among them) starts fresh.
//
// The one published instance of T in the current world: what a manager's static Instance() forwards to.
// It lives in the world's run state, so a new world starts with none, and it reads as absent once the
// instance is destroyed.
template <class T>
class RunInstance {
  public:
    static T* get() {
        if (!engine::World::hasCurrent())
            return nullptr;
        return engine::World::current().runState<RunInstance>().instance_.get();
    }
    static void set(T* instance) { engine::World::current().runState<RunInstance>().instance_ = instance; }
    // Clears the published instance if it is this one.
    static void clear(const T* instance) {
        if (!engine::World::hasCurrent())
            return;
        auto& slot = engine::World::current().runState<RunInstance>().instance_;
        if (!slot || slot.get() == instance)
            slot.reset();
    }

  private:
    engine::Ref<T> instance_;
};

}  // namespace app
