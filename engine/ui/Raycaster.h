#pragma once

#include <climits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventData.h"

namespace engine {

class Canvas;
class Camera;

// Finds what a pointer is over, for the event system.
class BaseRaycaster : public Behaviour {
  public:
    virtual void raycast(const PointerEventData& pointer, std::vector<RaycastResult>& results) = 0;
    virtual Camera* eventCamera() const = 0;
    // Between raycasters, higher values come first.
    virtual int sortOrderPriority() const { return INT_MIN; }
    virtual int renderOrderPriority() const { return INT_MIN; }

    void onEnable() override;
    void onDisable() override;
};

// Hits the widgets of the canvas on its object whose rectangle holds the pointer: those with
// raycastTarget, not under a canvas group that stops blocking raycasts, inside every mask above them.
// Later-drawn widgets come first.
class GraphicRaycaster : public BaseRaycaster {
  public:
    void raycast(const PointerEventData& pointer, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;

  private:
    Canvas* canvas() const;
};

// Hits the 2D colliders of the world under the pointer, as the camera on its object sees them.
class PhysicsRaycaster2D : public BaseRaycaster {
  public:
    void raycast(const PointerEventData& pointer, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;
};

}  // namespace engine
