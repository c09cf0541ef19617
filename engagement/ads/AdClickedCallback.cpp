/*
 * Passes a banner click on to the ads manager as a flag, using the reference taken at injection;
 * when no manager was resolved, the click has no effect.
 */
#include "engagement/ads/AdClickedCallback.h"

#include "engagement/ads/AdsManager.h"
#include "engine/core/Container.h"
#include "engine/ui/ComponentTypes.h"

namespace engagement {

void AdClickedCallback::inject(engine::Container& container) {
    _adManager = container.tryResolve<AdsManager>();
}

void AdClickedCallback::OnClickAdsCallback(const std::string& /*message*/) {
    if (auto* ads = _adManager.get())
        ads->skipShowingAdOnResume = true;
}

void AdClickedCallback::RegisterTemplateType() {
    engine::ComponentTypes::define<AdClickedCallback>("AdClickedCallback")
        .method("OnClickAdsCallback", &AdClickedCallback::OnClickAdsCallback);
}

}  // namespace engagement
