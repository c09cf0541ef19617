/*
 * Builds and edits the object tree of a world. Owning pointers run downwards only: a scene owns
 * its roots and an object its children, while parent_ and scene_ are plain back pointers. Changing
 * a parent therefore moves one shared pointer between two lists and then fixes the back pointers.
 * A change of the active state passes down the tree and the world is told of each flip. World
 * positions and scales are worked out up the parent chain on each call.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

// A child takes its world, scene, persistence and active state from its parent; only a root needs
// a current world. The list it joins becomes its owner.
SceneObject& SceneObject::create(std::string name, SceneObject* parent) {
    World& world = parent ? parent->world() : World::current();
    auto object = std::shared_ptr<SceneObject>(new SceneObject(world, std::move(name)));
    if (parent) {
        object->scene_ = parent->scene_;
        object->parent_ = parent;
        object->persistent_ = parent->persistent_;
        object->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(object);
    } else {
        Scene& scene = world.targetScene();
        object->scene_ = &scene;
        scene.roots_.push_back(object);
    }
    return *object;
}

std::vector<SceneObject*> Scene::rootObjects() const {
    std::vector<SceneObject*> roots;
    for (const auto& r : roots_)
        if (!r->isDestroyed())
            roots.push_back(r.get());
    return roots;
}

// The owner is set before the world hears of the component, because componentAttached() may run
// awake() and onEnable() at once.
void SceneObject::attach(std::shared_ptr<Component> component) {
    component->owner_ = this;
    components_.push_back(component);
    world_->componentAttached(*component);
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active || destroyed_)
        return;
    activeSelf_ = active;
    updateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// An unchanged result ends the walk, since nothing below can change either. The children are
// copied because the callbacks may add or move some.
void SceneObject::updateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_)
        return;
    activeInHierarchy_ = now;
    world_->activeChanged(*this, now);
    for (const auto& child : std::vector(children_))
        child->updateActiveInHierarchy(now);
}

std::vector<SceneObject*> SceneObject::children() const {
    std::vector<SceneObject*> list;
    list.reserve(children_.size());
    for (const auto& c : children_)
        list.push_back(c.get());
    return list;
}

void SceneObject::setParent(SceneObject* parent) {
    if (parent == parent_ || parent == this || (parent && parent->isChildOf(*this)))
        return;
    // Erasing from the old list may drop the last owning pointer; self keeps the object until the
    // new list holds it.
    std::shared_ptr<SceneObject> self = shared_from_this();
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    std::erase(siblings, self);
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(self);
        if (scene_ != parent->scene_) {
            scene_ = parent->scene_;
            persistent_ = parent->persistent_;
        }
    } else {
        scene_->roots_.push_back(self);
    }
    updateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

int SceneObject::siblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

// The index counts after removal: with A, B, C, moving A to 1 gives B, A, C. A negative or too
// large index means the end.
void SceneObject::setSiblingIndex(int index) {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& s) { return s.get() == this; });
    if (it == siblings.end())
        return;
    auto self = *it;
    siblings.erase(it);
    if (index < 0 || static_cast<size_t>(index) > siblings.size())
        index = static_cast<int>(siblings.size());
    siblings.insert(siblings.begin() + index, self);
}

// Follows the first live match on each level and does not try a later sibling of the same name if
// the rest fails there. An empty path gives this object.
SceneObject* SceneObject::findChild(std::string_view path) const {
    const SceneObject* node = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& c : node->children_)
            if (!c->destroyed_ && c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next)
            return nullptr;
        node = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(node);
}

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == &ancestor)
            return true;
    return false;
}

Vector3 SceneObject::position() const {
    if (!parent_)
        return localPosition;
    return parent_->position() + localPosition * parent_->lossyScale();
}

// Undoes position() per axis: with the parent at x 10 and x scale 2, world x 16 stores (16 - 10) /
// 2 = 3. An axis of scale 0 stores 0.
void SceneObject::setPosition(Vector3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    Vector3 scale = parent_->lossyScale();
    Vector3 offset = world - parent_->position();
    localPosition = {scale.x != 0 ? offset.x / scale.x : 0, scale.y != 0 ? offset.y / scale.y : 0,
                     scale.z != 0 ? offset.z / scale.z : 0};
}

Vector3 SceneObject::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale : localScale;
}

}  // namespace engine
