/*
 * Keeps each world's list of enabled cameras and converts between screen pixels and world units.
 * Cameras enter the list in onEnable and must leave it in onDisable, since it holds bare pointers.
 * Both conversions take their scale from pixelsPerUnit and undo each other.
 */
#include "engine/graphics/Camera.h"

#include <algorithm>
#include <memory>

#include "engine/core/World.h"

namespace engine {

namespace {
// The enabled cameras of a world, a world service.
struct EnabledCameras : WorldService {
    static constexpr ServiceSlot kServiceSlot = ServiceSlot::Cameras;
    explicit EnabledCameras(World&) {}
    std::vector<Camera*> list;
};

std::vector<Camera*>& enabledCameras(World& world) {
    return world.service<EnabledCameras>().list;
}
}  // namespace

void Camera::onEnable() {
    enabledCameras(world()).push_back(this);
}
void Camera::onDisable() {
    std::erase(enabledCameras(world()), this);
}

std::vector<Camera*> Camera::allEnabled(World& world) {
    // The result is a copy, so a caller may enable or disable cameras while walking it.
    std::vector<Camera*> found;
    for (Camera* c : enabledCameras(world))
        if (c->isActiveAndEnabled())
            found.push_back(c);
    return found;
}

Camera* Camera::main(World& world) {
    Camera* first = nullptr;
    for (Camera* c : enabledCameras(world)) {
        if (!c->isActiveAndEnabled())
            continue;
        if (c->object().compareTag("MainCamera"))
            return c;
        if (!first)
            first = c;
    }
    return first;
}

Vector2 Camera::screenSize() const {
    const auto& info = world().application().info();
    return {static_cast<float>(info.screenWidth), static_cast<float>(info.screenHeight)};
}

float Camera::pixelsPerUnit() const {
    // A screen 1000 pixels high and a size of 5 give 1000 / (2 * 5) = 100. A size of zero or less
    // gives 1, which avoids a division by zero.
    return orthographicSize > 0 ? screenSize().y / (2 * orthographicSize) : 1;
}

Vector3 Camera::screenToWorld(Vector3 screen) const {
    Vector3 eye = object().position();
    Vector2 half = screenSize() * 0.5f;
    float unit = pixelsPerUnit();
    // On an 800 pixel wide screen at 100 pixels per unit, with the eye at x = 2, screen x 600
    // gives 2 + (600 - 400) / 100 = 4.
    return {eye.x + (screen.x - half.x) / unit, eye.y + (screen.y - half.y) / unit, eye.z + screen.z};
}

Vector3 Camera::worldToScreen(Vector3 world) const {
    Vector3 eye = object().position();
    Vector2 half = screenSize() * 0.5f;
    float unit = pixelsPerUnit();
    return {half.x + (world.x - eye.x) * unit, half.y + (world.y - eye.y) * unit, world.z - eye.z};
}

}  // namespace engine
