#pragma once

#include <string>

#include "engine/core/Routine.h"

namespace app {

class BaseGameScene;

// The location-permission flow of a base scene: the explanatory notice, the native request and its answer.
// The consent layer implements it and binds it in the container; a scene without it does nothing.
class ILocationAccessFlow {
  public:
    virtual ~ILocationAccessFlow() = default;
    virtual engine::Routine ShowDialogLocationAccessDeclaration(BaseGameScene& scene) = 0;
    virtual void ShowNativeRequestLocationDialog(BaseGameScene& scene, const std::string& data) = 0;
    virtual void OnPermissionResponded(BaseGameScene& scene, const std::string& message) = 0;
};

}  // namespace app
