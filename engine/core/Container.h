#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace engine {

// Dependency injection: single instances bound by type. Components take their references in
// Component::inject(), which the world calls for objects that a scene load or an injecting
// instantiation creates.
class Container {
  public:
    template <class T>
    void bind(T& instance) {
        bindings_[std::type_index(typeid(T))] = &instance;
    }

    template <class T>
    void unbind() {
        bindings_.erase(std::type_index(typeid(T)));
    }

    // The bound instance, or nullptr.
    template <class T>
    T* tryResolve() {
        prepare();
        auto it = bindings_.find(std::type_index(typeid(T)));
        return it == bindings_.end() ? nullptr : static_cast<T*>(it->second);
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

    std::unordered_map<std::type_index, void*> bindings_;
    std::function<void(Container&)> installer_;
    bool installed_ = false;
};

}  // namespace engine
