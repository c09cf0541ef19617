/*
 * Works out which canvas governs another, converts between its world and the screen, and fits a
 * root canvas to the screen. Scale factor and camera are taken from the root canvas, while the
 * sorting order comes from the nearest canvas that overrides sorting, or else the root. A null
 * event camera means that world units are screen pixels, and the conversions rely on that.
 * Enabling and disabling adds the canvas to and removes it from the world's UIRuntime.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/World.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRuntime.h"

namespace engine {

namespace {
Canvas* enabledCanvasAbove(const SceneObject& object) {
    // Starts at the parent, so an object's own canvas is not found, and passes over disabled
    // canvases: a canvas below a disabled one can be a root.
    for (SceneObject* o = object.parent(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>(); c && c->enabled())
            return c;
    return nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const {
    return enabledCanvasAbove(object()) == nullptr;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (Canvas* above = enabledCanvasAbove(c->object()))
        c = above;
    return const_cast<Canvas*>(c);
}

Canvas* Canvas::sortingCanvas() const {
    const Canvas* c = this;
    while (!c->overrideSorting) {
        Canvas* above = enabledCanvasAbove(c->object());
        if (!above)
            break;
        c = above;
    }
    return const_cast<Canvas*>(c);
}

int Canvas::effectiveSortingOrder() const {
    return sortingCanvas()->sortingOrder;
}

float Canvas::scaleFactor() const {
    Canvas* root = rootCanvas();
    // Only a scaler on the root counts; one on a nested canvas has no effect.
    if (auto* scaler = root->object().getComponent<CanvasScaler>(); scaler && scaler->enabled())
        return scaler->computeScaleFactor(root->screenSize(), world().application().info().dpi);
    return 1;
}

Camera* Canvas::eventCamera() const {
    Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay)
        return nullptr;
    if (root->renderMode == RenderMode::ScreenSpaceCamera && root->worldCamera)
        return root->worldCamera.get();
    // Also reached by a ScreenSpaceCamera canvas whose worldCamera is unset or gone.
    return Camera::main(world());
}

Vector2 Canvas::worldToScreen(Vector3 world) const {
    Camera* camera = eventCamera();
    if (!camera)
        return {world.x, world.y};
    Vector3 s = camera->worldToScreen(world);
    return {s.x, s.y};
}

Vector3 Canvas::screenToWorld(Vector2 screen) const {
    Camera* camera = eventCamera();
    if (!camera)
        return {screen.x, screen.y, 0};
    // The depth is the distance along z from the camera to the root canvas: a canvas placed by
    // driveRoot() with planeDistance 100 gives 100.
    return camera->screenToWorld(
        Vector3{screen.x, screen.y, rootCanvas()->object().position().z - camera->object().position().z});
}

Rect Canvas::worldToScreen(Rect r) const {
    // Converts two opposite corners on the plane z = 0, so the result is an axis-aligned
    // rectangle.
    Vector2 lo = worldToScreen(Vector3{r.x, r.y, 0});
    Vector2 hi = worldToScreen(Vector3{r.x + r.width, r.y + r.height, 0});
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

float Canvas::screenScale() const {
    Camera* camera = eventCamera();
    return camera ? camera->pixelsPerUnit() : 1.0f;
}

Vector2 Canvas::screenSize() const {
    const auto& info = world().application().info();
    return {static_cast<float>(info.screenWidth), static_cast<float>(info.screenHeight)};
}

bool Canvas::drivesRootRect() const {
    return renderMode != RenderMode::WorldSpace && enabled() && !isDestroyed() && isRootCanvas();
}

Vector2 Canvas::rootSize() const {
    float factor = scaleFactor();
    Vector2 screen = screenSize();
    // Multiplied by the scale set in driveRoot(), this covers the screen: 1920 pixels at factor 2
    // give a width of 960.
    return {screen.x / factor, screen.y / factor};
}

void Canvas::driveRoot(SceneObject& o) const {
    float factor = scaleFactor();
    Vector2 screen = screenSize();
    Camera* camera = renderMode == RenderMode::ScreenSpaceCamera ? eventCamera() : nullptr;
    Vector3 centre{screen.x / 2, screen.y / 2, 0};
    float scale = factor;
    if (camera) {
        Vector3 eye = camera->object().position();
        centre = {eye.x, eye.y, eye.z + planeDistance};
        // Turns pixels into world units. With factor 2 and 10 pixels per unit the scale is 0.2, so
        // a width of 960 becomes 192 units, or 1920 pixels on screen.
        scale = factor / camera->pixelsPerUnit();
    }
    // Divides the parent's scale out so that the canvas ends up at the wanted size whatever it
    // hangs under; an axis with parent scale 0 is left undivided.
    Vector3 parentScale = o.parent() ? o.parent()->lossyScale() : Vector3::one();
    o.localScale = {parentScale.x != 0 ? scale / parentScale.x : scale,
                    parentScale.y != 0 ? scale / parentScale.y : scale, 1};
    o.setPosition(centre);
}

RectTransform& Canvas::rectTransform() {
    return RectTransform::of(object());
}

void Canvas::attachToRect() {
    rectTransform().canvas_ = this;
}

void Canvas::awake() {
    attachToRect();
}

void Canvas::onEnable() {
    attachToRect();
    UIRuntime::of(world()).addCanvas(*this);
}

void Canvas::onDisable() {
    UIRuntime::of(world()).removeCanvas(*this);
}

void Canvas::onDestroy() {
    // Clears the link only if it still points here, so that another canvas attached to the same
    // rectangle keeps its own.
    if (auto* rt = RectTransform::find(object()); rt && rt->canvas_ == this)
        rt->canvas_ = nullptr;
}

}  // namespace engine
