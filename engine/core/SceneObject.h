/*
 * Declares the node of the object tree and the lookups of components by type over it. An object
 * owns its children and components through shared pointers and reaches its parent, scene and world
 * through plain ones. The constructor is private, and create() puts the new object into a tree at
 * once. World is a friend because it sets the destroyed flags and moves objects between scenes.
 * The searches are templates that test with dynamic_cast and pass over destroyed components.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Scene;
class World;

// A named object of a scene: tag, layer, its own and its in-hierarchy active state, ordered children,
// a simple transform and components found by type.
class SceneObject : public std::enable_shared_from_this<SceneObject> {
  public:
    // Creates an object under parent, or as a root of the scene being built (else the active scene).
    static SceneObject& create(std::string name, SceneObject* parent = nullptr);

    // Parents, scenes and components refer to an object by its address, so it can't be copied.
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Becomes true when the destruction runs, not when it is requested.
    bool isDestroyed() const { return destroyed_; }
    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }

    // Hierarchy.
    SceneObject* parent() const { return parent_; }
    // Moves this object under parent (nullptr: a root of its scene). Local placement is kept.
    void setParent(SceneObject* parent);
    size_t childCount() const { return children_.size(); }
    // Throws std::out_of_range if index is not below childCount().
    SceneObject* child(size_t index) const { return children_.at(index).get(); }
    std::vector<SceneObject*> children() const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    // -1 is out of range, which setSiblingIndex() takes as the end.
    void setAsLastSibling() { setSiblingIndex(-1); }
    // A descendant by a path of names separated by "/" ("Panel/BtnOk"), inactive ones included.
    SceneObject* findChild(std::string_view path) const;
    // "Root/Child/Leaf".
    std::string path() const;
    bool isChildOf(const SceneObject& ancestor) const;

    // Transform.
    Vector3 localPosition;
    Vector3 localScale = Vector3::one();
    Vector3 position() const;
    void setPosition(Vector3 world);
    Vector3 lossyScale() const;

    // Components.
    template <class T, class... Args>
    T& addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  private:
    friend class World;
    friend class Scene;
    SceneObject(World& world, std::string name);
    void attach(std::shared_ptr<Component> component);
    void updateActiveInHierarchy(bool parentActive);

    World* world_;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // True if activeSelf_ holds here and on the ancestors; updateActiveInHierarchy() keeps it up
    // to date, so reading it needs no walk.
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    // Taken from the parent in create(), and set for a whole tree by World::dontDestroyOnLoad().
    bool persistent_ = false;
    std::vector<std::shared_ptr<SceneObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

// Outside a build and on an active object, awake() and onEnable() of an enabled behaviour run
// inside this call, before the caller gets the reference.
template <class T, class... Args>
T& SceneObject::addComponent(Args&&... args) {
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component));
    return ref;
}

// dynamic_cast also matches classes derived from T, so the order of adding decides when several
// fit. Null if none does.
template <class T>
T* SceneObject::getComponent() const {
    for (const auto& c : components_)
        if (!c->isDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_)
        if (!c->isDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get()))
                found.push_back(t);
    return found;
}

// Depth first, this object before its children. Unless includeInactive is set, an inactive object
// hides its whole branch.
template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_)
        return nullptr;
    if (auto* t = getComponent<T>())
        return t;
    for (const auto& c : children_)
        if (auto* t = c->getComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    if (!includeInactive && !activeInHierarchy_)
        return found;
    for (auto* t : getComponents<T>())
        found.push_back(t);
    for (const auto& c : children_)
        for (auto* t : c->getComponentsInChildren<T>(includeInactive))
            found.push_back(t);
    return found;
}

// Starts at this object itself and climbs to the root, whatever the active state.
template <class T>
T* SceneObject::getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (auto* t = o->getComponent<T>())
            return t;
    return nullptr;
}

// Defined here because it needs the full SceneObject. attach() sets owner_ after construction, so
// a component's constructor can't use this lookup.
template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

}  // namespace engine
