#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WorldService.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

class BaseRaycaster;
class Canvas;
class EventSystem;
class Graphic;
class LayoutController;
class MeshRenderer;
class Selectable;
class World;

// One thing a canvas draws, in drawing order, with what the objects above it say about it.
struct UIDrawItem {
    Graphic* graphic = nullptr;    // either a widget
    MeshRenderer* mesh = nullptr;  // or a mesh
    Canvas* canvas = nullptr;      // the nearest canvas above it
    CanvasGroup::Effect group;
    bool clipped = false;  // inside a RectMask2D: only clipRect shows
    Rect clipRect;         // screen pixels
    int depth = 0;         // place in the drawing order of its sorting canvas
};

// The UI state of one world: the enabled canvases, raycasters, selectables, layout controllers and event
// systems, and the drawing order of the canvases. Made on first use; it lives as long as the world.
class UIRuntime : public WorldService {
  public:
    static constexpr ServiceSlot kServiceSlot = ServiceSlot::UI;
    static UIRuntime& of(World& world);

    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    void addRaycaster(BaseRaycaster& raycaster);
    void removeRaycaster(BaseRaycaster& raycaster);
    void addSelectable(Selectable& selectable);
    void removeSelectable(Selectable& selectable);
    void addLayoutController(LayoutController& controller);
    void removeLayoutController(LayoutController& controller);
    void addEventSystem(EventSystem& system);
    void removeEventSystem(EventSystem& system);

    const std::vector<Selectable*>& selectables() const { return selectables_; }
    const std::vector<BaseRaycaster*>& raycasters() const { return raycasters_; }
    // The most recently enabled event system, or nullptr.
    EventSystem* currentEventSystem() const;

    // The canvases that draw on their own (roots, and nested ones that override sorting), in drawing
    // order: camera and world canvases first, then the overlay ones; by sorting order, then hierarchy.
    std::vector<Canvas*> drawOrder() const;
    // What a canvas from drawOrder() draws, back to front.
    std::vector<UIDrawItem> drawList(Canvas& sortingCanvas) const;
    // Runs the layout groups and size fitters, parents before children.
    void refreshLayout();

  private:
    friend class World;
    explicit UIRuntime(World& world) : world_(world) {}

    World& world_;
    std::vector<Canvas*> canvases_;
    std::vector<BaseRaycaster*> raycasters_;
    std::vector<Selectable*> selectables_;
    std::vector<LayoutController*> layoutControllers_;
    std::vector<EventSystem*> eventSystems_;
};

// The order of objects in the hierarchy: scenes in load order, then siblings in order.
bool hierarchyBefore(const SceneObject& a, const SceneObject& b);

}  // namespace engine
