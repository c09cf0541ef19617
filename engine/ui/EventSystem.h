#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"

namespace engine {

class BaseInputModule;

// Routes input to UI and world objects. Each frame (in its update) it lets the enabled input module on
// its object turn the world's input into notifications; with no enabled module nothing takes input. It
// keeps the selected object, which receives the navigation, submit and cancel notifications.
class EventSystem : public Behaviour {
  public:
    // The most recently enabled event system of the world, or nullptr.
    static EventSystem* current(World& world);

    bool sendNavigationEvents = true;
    int pixelDragThreshold = 10;

    SceneObject* currentSelectedGameObject() const { return selected_.get(); }
    // Selected when the input module becomes active with nothing selected.
    SceneObject* firstSelectedGameObject() const { return firstSelected_.get(); }
    void setFirstSelectedGameObject(SceneObject* object) { firstSelected_ = object; }
    // Deselects the old object and selects the new one (nullptr: nothing). Ignored while a selection is
    // being made.
    void setSelectedGameObject(SceneObject* object);
    void setSelectedGameObject(SceneObject* object, BaseEventData& data);
    bool alreadySelecting() const { return selecting_; }

    // Everything under the pointer, first hit first: canvases by sorting order (overlay canvases above
    // the rest), then by drawing order within a canvas.
    std::vector<RaycastResult> raycastAll(const PointerEventData& pointer);
    bool isPointerOverGameObject(int pointerId = -1) const;
    BaseInputModule* currentInputModule() const { return module_.get(); }

    void update() override;
    void onEnable() override;
    void onDisable() override;

  private:
    BaseInputModule* findModule() const;

    Ref<SceneObject> selected_;
    Ref<SceneObject> firstSelected_;
    Ref<BaseInputModule> module_;
    bool selecting_ = false;
};

class BaseInputModule : public Behaviour {
  public:
    EventSystem* eventSystem() const;
    virtual void process() = 0;
    virtual void activateModule() {}
    virtual void deactivateModule() {}
    virtual bool isPointerOverGameObject(int /*pointerId*/) const { return false; }
};

}  // namespace engine
