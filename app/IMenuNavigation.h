#pragma once

namespace engine {
class SceneObject;
}

namespace app {

// What the scene and dialog bases tell the controller navigation of the menus: which screen is now in
// front. The navigation handler of the input subsystem implements it and makes itself current when it
// wakes; with none current, nothing is told.
class IMenuNavigation {
  public:
    virtual ~IMenuNavigation() = default;
    virtual void SetNewStateName(engine::SceneObject* a_state) = 0;

    // The current handler of this world, or nullptr.
    static IMenuNavigation* Current();
    static void SetCurrent(IMenuNavigation* navigation);
};

}  // namespace app
