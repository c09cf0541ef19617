#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

// An orthographic camera looking along +z at its object's position, which is the centre of the screen.
// Screen points are pixels from the bottom-left corner; the screen size is the device's.
class Camera : public Behaviour {
  public:
    float orthographicSize = 5;  // half the view's height, in world units
    Color backgroundColor = Color::black();
    float depth = 0;

    // The enabled camera tagged "MainCamera" of the world, else its first enabled camera, else nullptr.
    static Camera* main(World& world);
    static std::vector<Camera*> allEnabled(World& world);

    Vector2 screenSize() const;
    float pixelsPerUnit() const;
    // z of the result: the camera's z plus screen.z (the distance in front of it).
    Vector3 screenToWorld(Vector3 screen) const;
    Vector3 screenToWorld(Vector2 screen) const { return screenToWorld(Vector3{screen.x, screen.y, 0}); }
    // z of the result: the distance of the point in front of the camera.
    Vector3 worldToScreen(Vector3 world) const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
