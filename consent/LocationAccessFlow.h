#pragma once

#include "app/ILocationAccessFlow.h"
#include "engine/core/Signal.h"

namespace consent {

// The base scene's location flow: a notice that explains why the location is asked, the native request
// on its OK, and the answer, which stores whether to ask again and lets the splash go on. Nothing in the
// app starts it today.
class LocationAccessFlow : public app::ILocationAccessFlow {
  public:
    engine::Routine ShowDialogLocationAccessDeclaration(app::BaseGameScene& scene) override;
    void ShowNativeRequestLocationDialog(app::BaseGameScene& scene, const std::string& data) override;
    void OnPermissionResponded(app::BaseGameScene& scene, const std::string& message) override;

  private:
    engine::Signal<const std::string&>::Token listening_ = 0;
};

}  // namespace consent
