/*
 * Finds what lies under a pointer and appends one RaycastResult per hit, leaving results already
 * in the list alone. One raycaster walks a canvas's draw list, the other asks the 2D physics for
 * colliders at a point seen through a camera. Both register with UIRuntime while enabled and
 * report nothing when the canvas or camera they need on their object is absent or inactive.
 */
#include "engine/ui/Raycaster.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRuntime.h"

namespace engine {

void BaseRaycaster::onEnable() {
    UIRuntime::of(world()).addRaycaster(*this);
}
void BaseRaycaster::onDisable() {
    UIRuntime::of(world()).removeRaycaster(*this);
}

Canvas* GraphicRaycaster::canvas() const {
    auto* c = object().getComponent<Canvas>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

Camera* GraphicRaycaster::eventCamera() const {
    Canvas* c = canvas();
    return c ? c->eventCamera() : nullptr;
}

// Only canvases whose root is a screen overlay compete by priority; the rest return INT_MIN and so
// come after them. The root's render mode decides for nested canvases too.
int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = canvas();
    if (!c || c->rootCanvas()->renderMode != RenderMode::ScreenSpaceOverlay)
        return INT_MIN;
    return c->effectiveSortingOrder();
}

int GraphicRaycaster::renderOrderPriority() const {
    Canvas* c = canvas();
    if (!c || c->rootCanvas()->renderMode != RenderMode::ScreenSpaceOverlay)
        return INT_MIN;
    // The index in the draw order is the priority, so a canvas drawn later gets a higher value and
    // comes first.
    auto order = UIRuntime::of(world()).drawOrder();
    auto it = std::find(order.begin(), order.end(), c->sortingCanvas());
    return it == order.end() ? INT_MIN : static_cast<int>(it - order.begin());
}

void GraphicRaycaster::raycast(const PointerEventData& pointer, std::vector<RaycastResult>& results) {
    Canvas* c = canvas();
    if (!c)
        return;
    Camera* camera = c->eventCamera();
    // Depth is compared along z only, and stays 0 when the canvas has no event camera.
    float distance = camera ? c->object().position().z - camera->object().position().z : 0;
    if (camera && distance < 0)
        return;  // behind the camera
    Vector2 at = pointer.position;
    // The list belongs to the sorting canvas and may hold items of other canvases, hence the
    // item.canvas check below. Walking it backwards puts the topmost widget first.
    auto items = UIRuntime::of(world()).drawList(*c->sortingCanvas());
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const UIDrawItem& item = *it;
        if (!item.graphic || item.canvas != c || !item.graphic->raycastTarget || !item.group.blocksRaycasts)
            continue;
        if (item.clipped && !item.clipRect.contains(at))
            continue;
        if (!item.graphic->hitTest(at, *c))
            continue;
        RaycastResult hit;
        hit.object = &item.graphic->object();
        hit.module = this;
        hit.distance = distance;
        // Hits from one call share the same distance and sorting order, so depth is what tells
        // them apart.
        hit.depth = item.depth;
        hit.sortingOrder = c->effectiveSortingOrder();
        hit.screenPosition = at;
        hit.worldPosition = c->screenToWorld(at);
        results.push_back(hit);
    }
}

Camera* PhysicsRaycaster2D::eventCamera() const {
    auto* c = object().getComponent<Camera>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

// Only x and y of the world point select colliders; each hit takes its z and distance from its own
// object. The sorting order is set only when a SpriteRenderer sits on the same object as the
// collider.
void PhysicsRaycaster2D::raycast(const PointerEventData& pointer, std::vector<RaycastResult>& results) {
    Camera* camera = eventCamera();
    if (!camera)
        return;
    Vector3 point = camera->screenToWorld(pointer.position);
    for (Collider2D* collider : Physics2D::of(world()).overlapPointAll({point.x, point.y})) {
        SceneObject& o = collider->object();
        RaycastResult hit;
        hit.object = &o;
        hit.module = this;
        hit.distance = o.position().z - camera->object().position().z;
        if (auto* sprite = o.getComponent<SpriteRenderer>())
            hit.sortingOrder = sprite->sortingOrder;
        hit.screenPosition = pointer.position;
        hit.worldPosition = {point.x, point.y, o.position().z};
        results.push_back(hit);
    }
}

}  // namespace engine
