#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace MyClasses {

// The one component of type T in the current world, made on an object of its own on first use and made
// again after it was destroyed or forgotten. Each world (tests run several) has its own.
template <class T>
class WorldSingleton {
  public:
    static T* get(const char* objectName) {
        auto& instance = slot();
        if (!instance)
            instance = &engine::SceneObject::create(objectName).addComponent<T>();
        return instance.get();
    }
    static void forget() { slot().reset(); }

  private:
    struct Slot {
        engine::Ref<T> instance;
    };
    static engine::Ref<T>& slot() { return engine::World::current().runState<Slot>().instance; }
};

}  // namespace MyClasses
