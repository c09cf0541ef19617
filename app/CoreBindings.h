#pragma once

#include <string>

#include "engine/core/Container.h"
#include "engine/core/SceneObject.h"
#include "toolkit/OstrineDebug.h"

namespace app {

// Binds the managers of the app core in the container while the core is being built: each subsystem
// binds its own managers, found on the core object, by their type or by an interface the layers below
// it reach it through.
class CoreBindings {
  public:
    CoreBindings(engine::Container& container, engine::SceneObject& core)
        : container_(container), core_(core) {}

    engine::SceneObject& core() { return core_; }

    // Binds the core's component of type Component as Asked; a core without it is logged and named in
    // missing().
    template <class Asked, class Component = Asked>
    Component* bind(const char* name) {
        auto* component = core_.getComponent<Component>();
        if (component) {
            container_.bind<Asked>(*component);
        } else {
            MyClasses::OstrineDebug::LogError("OSR", std::string("the app core has no ") + name);
            missing_ += (missing_.empty() ? "" : ", ") + std::string(name);
        }
        return component;
    }
    // The managers the core lacks, separated by commas ("" when it has them all).
    const std::string& missing() const { return missing_; }

  private:
    engine::Container& container_;
    engine::SceneObject& core_;
    std::string missing_;
};

}  // namespace app
