#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace input {

// Which button of the front screen a game controller drives. Every scene and dialog that comes to the
// front hands it its root object. One handler lives for the whole run, across scene loads, and publishes
// itself as Instance() when it wakes.
class ControlNavigationHandler : public engine::Behaviour {
  public:
    // The one handler, or nullptr before it exists.
    static ControlNavigationHandler* Instance() { return instance_.get(); }

    // Records the front screen's root object.
    virtual void SetNewStateName(engine::SceneObject* a_state);
    engine::SceneObject* currentState() const { return currentState_.get(); }

    void awake() override;
    void onDestroy() override;

    static void RegisterTemplateType();

  private:
    static inline engine::Ref<ControlNavigationHandler> instance_;
    engine::Ref<engine::SceneObject> currentState_;
};

}  // namespace input
