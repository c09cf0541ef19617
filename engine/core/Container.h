#pragma once

#include <concepts>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Ref.h"

namespace engine {

// Dependency injection: single instances bound by type. Components take their references in
// Component::inject(), which the world calls for objects that a scene load or an injecting
// instantiation creates.
class Container {
  public:
    // Binds instance under the type T (its own type when not given). A scene object or a component the
    // world owns is held by a handle: once it is destroyed the binding reads as absent. Anything else
    // must outlive its binding.
    template <class Asked = void, class Object>
    void bind(Object& instance) {
        using T = std::conditional_t<std::is_void_v<Asked>, Object, Asked>;
        static_assert(std::derived_from<Object, T>);
        if constexpr (requires {
                          instance.weak_from_this();
                          instance.isDestroyed();
                      }) {
            if (!instance.weak_from_this().expired()) {
                Ref<Object> ref(instance);
                bindings_[std::type_index(typeid(T))] = [ref]() -> void* {
                    return static_cast<T*>(ref.get());
                };
                return;
            }
        }
        T* raw = &instance;
        bindings_[std::type_index(typeid(T))] = [raw]() -> void* { return raw; };
    }

    template <class T>
    void unbind() {
        bindings_.erase(std::type_index(typeid(T)));
    }

    // The bound instance, or nullptr (also once a bound object is destroyed).
    template <class T>
    T* tryResolve() {
        prepare();
        auto it = bindings_.find(std::type_index(typeid(T)));
        return it == bindings_.end() ? nullptr : static_cast<T*>(it->second());
    }

    template <class T>
    T& resolve() {
        if (T* found = tryResolve<T>())
            return *found;
        throw std::logic_error(std::string("nothing bound for ") + typeid(T).name());
    }

    // Run once, before the first resolve: builds the instances that live for the whole run.
    void setInstaller(std::function<void(Container&)> installer) {
        installer_ = std::move(installer);
        installed_ = false;
    }

    void clear() { bindings_.clear(); }

  private:
    void prepare() {
        if (installed_ || !installer_)
            return;
        installed_ = true;
        installer_(*this);
    }

    std::unordered_map<std::type_index, std::function<void*()>> bindings_;
    std::function<void(Container&)> installer_;
    bool installed_ = false;
};

}  // namespace engine
