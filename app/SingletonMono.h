#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "toolkit/OstrineDebug.h"

namespace app {

// A behaviour with one instance per type T, found in the loaded scenes or created on first use on its own
// object "[Singleton] T", kept across scene loads. Once an instance is destroyed, no new one is made.
template <class T>
class SingletonMono : public engine::Behaviour {
  public:
    static T* Instance() {
        if (applicationIsQuitting()) {
            MyClasses::OstrineDebug::LogWarning(
                "[Singleton] Instance '" + typeName() +
                    "' already destroyed on application quit. Won't create again - returning null.",
                "SingletonMono");
            return nullptr;
        }
        std::lock_guard lock(_lock);
        if (!run().instance) {
            auto& world = engine::World::current();
            auto found = world.findObjectsOfType<T>(true);
            if (!found.empty()) {
                run().instance = found.front();
                if (found.size() > 1) {
                    MyClasses::OstrineDebug::LogError(
                        "[Singleton] Something went really wrong  - there should never be more than 1 "
                        "singleton! "
                        "Reopening the scene might fix it.");
                    return run().instance.get();
                }
                MyClasses::OstrineDebug::Log("[Singleton] Using instance already created: " +
                                  run().instance->object().name());
            } else {
                auto& holder = engine::SceneObject::create("[Singleton] " + typeName());
                run().instance = &holder.addComponent<T>();
                engine::dontDestroyOnLoad(holder);
                MyClasses::OstrineDebug::Log("[Singleton] An instance of " + typeName() +
                                  " is needed in the scene, so '" + holder.name() +
                                  "' was created with DontDestroyOnLoad.");
            }
        }
        return run().instance.get();
    }

    void awake() override { engine::dontDestroyOnLoad(object()); }
    void onDestroy() override { applicationIsQuitting() = true; }

    // As at the start of a run.
    static void ResetForNewRun() {
        std::lock_guard lock(_lock);
        run() = Run{};
    }

    static bool& applicationIsQuitting() { return run().applicationIsQuitting; }

  private:
    static std::string typeName() {
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> name(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string full = status == 0 && name ? name.get() : typeid(T).name();
        auto colon = full.rfind("::");
        return colon == std::string::npos ? full : full.substr(colon + 2);
    }

    // One instance and quitting flag per world.
    struct Run {
        engine::Ref<T> instance;
        bool applicationIsQuitting = false;
    };
    static Run& run() { return engine::World::current().runState<Run>(); }

    static inline std::mutex _lock;  // a lock only: the instance itself is run state (Run above)
};

}  // namespace app
