#pragma once

#include "app/IMenuNavigation.h"
#include "app/RunInstance.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace input {

// Which button of the front screen a game controller drives. Every scene and dialog that comes to the
// front hands it its root object. One handler lives for the whole run, across scene loads, and publishes
// itself as Instance() when it wakes.
class ControlNavigationHandler : public engine::Behaviour, public app::IMenuNavigation {
  public:
    // The one handler, or nullptr before it exists.
    static ControlNavigationHandler* Instance() { return app::RunInstance<ControlNavigationHandler>::get(); }

    // Records the front screen's root object.
    void SetNewStateName(engine::SceneObject* a_state) override;
    engine::SceneObject* currentState() const { return currentState_.get(); }

    void awake() override;
    void onDestroy() override;

    static void RegisterTemplateType();

  private:
    engine::Ref<engine::SceneObject> currentState_;
};

}  // namespace input
