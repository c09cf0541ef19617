#pragma once

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace app {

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
