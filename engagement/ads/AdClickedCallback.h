#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engagement {

class AdsManager;

// Remembers that the user left the app through an ad, so that the return does not end in an interstitial.
class AdClickedCallback : public engine::Behaviour {
  public:
    engine::Ref<AdsManager> _adManager;

    // The banner's click, with the placement's name: sets the ads manager's skipShowingAdOnResume.
    void OnClickAdsCallback(const std::string& message);

    void inject(engine::Container& container) override;

    static void RegisterTemplateType();
};

}  // namespace engagement
