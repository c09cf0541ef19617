#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Camera.h"

namespace engine {

class RectTransform;

enum class RenderMode {
    ScreenSpaceOverlay,  // covers the screen, drawn over everything else; world units are screen pixels
    ScreenSpaceCamera,   // covers the screen in front of a camera, drawn before the overlay canvases
    WorldSpace,          // a rectangle in the world, seen through the main camera
};

// The root of a UI tree. A canvas on an object without a canvas above it is a root canvas: it sets its
// own rectangle to the screen (divided by the scale factor of its CanvasScaler). A nested canvas with
// overrideSorting draws in its own place in the order of canvases; any other nested canvas draws as part
// of its parent.
class Canvas : public Behaviour {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;
    Ref<Camera> worldCamera;  // for ScreenSpaceCamera; the main camera when unset
    float planeDistance = 100;

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The canvas this one draws with: itself when it is a root or overrides sorting, else its parent's.
    Canvas* sortingCanvas() const;
    // A root canvas's own order, or the order of the canvas it draws with.
    int effectiveSortingOrder() const;
    float scaleFactor() const;
    // ScreenSpaceOverlay answers nullptr; the others their camera.
    Camera* eventCamera() const;
    // World points of this canvas to screen points and back (identity for an overlay canvas).
    Vector2 worldToScreen(Vector3 world) const;
    Vector3 screenToWorld(Vector2 screen) const;
    Rect worldToScreen(Rect world) const;
    // Screen pixels per world unit.
    float screenScale() const;

    RectTransform& rectTransform();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class RectTransform;
    bool drivesRootRect() const;
    Vector2 rootSize() const;
    void driveRoot(SceneObject& object) const;
    Vector2 screenSize() const;
    void attachToRect();
};

}  // namespace engine
