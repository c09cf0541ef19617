#pragma once

#include <memory>

namespace engine {

class Container;
class SceneObject;
class World;

// Anything attached to a scene object. Owned by its object; reach it across frames through Ref<T>.
class Component : public std::enable_shared_from_this<Component> {
  public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *owner_; }
    World& world() const;
    bool isDestroyed() const { return destroyed_; }

    template <class T>
    T* getComponent() const;

    // Called before awake on components created by a scene load or an injecting instantiation,
    // so that they take their references from the dependency-injection container.
    virtual void inject(Container&) {}

  protected:
    Component() = default;

  private:
    friend class SceneObject;
    friend class World;
    SceneObject* owner_ = nullptr;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
};

}  // namespace engine
