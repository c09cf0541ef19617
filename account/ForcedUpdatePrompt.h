#pragma once

#include <string>

#include "app/AppServices.h"
#include "engine/core/Behaviour.h"

namespace account {

// The prompt that asks for the new version once the forced-update check found one: a confirmation
// dialog on the scene in front whose button opens the stored address of the new version. A manager of
// the app core; the scenes' members reach it as IForcedUpdatePrompt.
class ForcedUpdatePrompt : public engine::Behaviour, public app::IForcedUpdatePrompt {
  public:
    engine::Routine ShowDialogUpdateNewVersion(app::BaseGameScene& scene) override;
    void ForceUpdateNewVerion(app::BaseGameScene& scene) override;

    // Whether an address from the backend may be opened: http, https or the store's own scheme.
    static bool IsOpenableUpdateAddress(const std::string& url);
};

}  // namespace account
