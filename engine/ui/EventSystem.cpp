/*
 * Once a frame the world's current event system picks the enabled input module on its own object,
 * swaps modules when the pick has changed, and lets the chosen one process input. Pointer hits are
 * gathered from the active raycasters and sorted so the front one comes first. Selection changes
 * go out as a deselect followed by a select. The module kept by update() is also the one
 * onDisable() shuts down and pointer queries are passed to.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/UIRuntime.h"

namespace engine {

SceneObject* BaseEventData::selectedObject() const {
    return eventSystem ? eventSystem->currentSelectedGameObject() : nullptr;
}

Camera* PointerEventData::enterEventCamera() const {
    return pointerCurrentRaycast.module ? pointerCurrentRaycast.module->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
    return pointerPressRaycast.module ? pointerPressRaycast.module->eventCamera() : nullptr;
}

bool events::accepts(const Component& component) {
    if (auto* b = dynamic_cast<const Behaviour*>(&component))
        return b->isActiveAndEnabled();
    return true;
}

EventSystem* EventSystem::current(World& world) {
    return UIRuntime::of(world).currentEventSystem();
}

EventSystem* BaseInputModule::eventSystem() const {
    return object().getComponent<EventSystem>();
}

void EventSystem::onEnable() {
    UIRuntime::of(world()).addEventSystem(*this);
}

void EventSystem::onDisable() {
    // Dropping the reference as well as deactivating means the first update after re-enabling sees
    // a changed module and activates it again.
    if (auto* module = module_.get())
        module->deactivateModule();
    module_.reset();
    UIRuntime::of(world()).removeEventSystem(*this);
}

BaseInputModule* EventSystem::findModule() const {
    for (auto* m : object().getComponents<BaseInputModule>())
        if (m->isActiveAndEnabled())
            return m;
    return nullptr;
}

void EventSystem::update() {
    if (current(world()) != this)
        return;
    BaseInputModule* module = findModule();
    if (module != module_.get()) {
        // The old module is deactivated before the new one starts, even when no new one was found.
        // module_ already names the new module while activateModule() runs.
        if (auto* old = module_.get())
            old->deactivateModule();
        module_ = module;
        if (module)
            module->activateModule();
    }
    if (module)
        module->process();
}

void EventSystem::setSelectedGameObject(SceneObject* object) {
    BaseEventData data(this);
    setSelectedGameObject(object, data);
}

void EventSystem::setSelectedGameObject(SceneObject* object, BaseEventData& data) {
    // A handler that selects something from inside onDeselect or onSelect lands here and is
    // ignored, so notifications can't nest.
    if (selecting_)
        return;
    if (object == selected_.get())
        return;
    selecting_ = true;
    // During onDeselect the old object still counts as selected; during onSelect the new one
    // already does. Either may be null, which execute() skips.
    events::execute(selected_.get(), data, &DeselectHandler::onDeselect);
    selected_ = object;
    events::execute(object, data, &SelectHandler::onSelect);
    selecting_ = false;
}

namespace {
// Orders hits from front to back. Between modules, camera depth decides first when both have a
// camera: depth 1 comes before depth 0. Modules are dereferenced, so raycasters must fill in the
// module of their hits.
bool hitBefore(const RaycastResult& a, const RaycastResult& b) {
    if (a.module != b.module) {
        Camera* ca = a.module->eventCamera();
        Camera* cb = b.module->eventCamera();
        if (ca && cb && ca->depth != cb->depth)
            return ca->depth > cb->depth;
        if (a.module->sortOrderPriority() != b.module->sortOrderPriority())
            return a.module->sortOrderPriority() > b.module->sortOrderPriority();
        if (a.module->renderOrderPriority() != b.module->renderOrderPriority())
            return a.module->renderOrderPriority() > b.module->renderOrderPriority();
    }
    if (a.sortingOrder != b.sortingOrder)
        return a.sortingOrder > b.sortingOrder;
    // Depth is compared within one module only; hits of different modules go on to distance.
    if (a.module == b.module && a.depth != b.depth)
        return a.depth > b.depth;
    if (a.distance != b.distance)
        return a.distance < b.distance;
    return a.index < b.index;
}
}  // namespace

std::vector<RaycastResult> EventSystem::raycastAll(const PointerEventData& pointer) {
    UIRuntime& ui = UIRuntime::of(world());
    ui.refreshLayout();
    std::vector<RaycastResult> results;
    // Iterates over a copy, so a change to the registered list during a raycast can't invalidate
    // the loop.
    for (BaseRaycaster* r : std::vector(ui.raycasters()))
        if (r->isActiveAndEnabled())
            r->raycast(pointer, results);
    // Numbered across the combined list, replacing what a raycaster put there, so full ties keep
    // the order of gathering.
    for (size_t i = 0; i < results.size(); ++i)
        results[i].index = static_cast<int>(i);
    std::stable_sort(results.begin(), results.end(), hitBefore);
    return results;
}

bool EventSystem::isPointerOverGameObject(int pointerId) const {
    BaseInputModule* module = module_.get();
    return module && module->isPointerOverGameObject(pointerId);
}

}  // namespace engine
