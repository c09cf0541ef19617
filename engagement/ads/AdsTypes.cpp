/*
 * Calls the registration function of each component class in turn, so that one call makes them
 * known by name to the scene templates. A further ad component that templates refer to needs its
 * own call here.
 */
#include "engagement/ads/AdsTypes.h"

#include "engagement/ads/AdClickedCallback.h"
#include "engagement/ads/BannerAdController.h"
#include "engagement/ads/InterstitialAdController.h"
#include "engagement/ads/RewardedVideoAdController.h"
#include "engagement/ads/rewards/DialogChooseCharacter.h"
#include "engagement/ads/rewards/DialogRewards.h"
#include "engagement/ads/rewards/InGameAdsFeature.h"

namespace engagement {

void RegisterAdsTypes() {
    AdClickedCallback::RegisterTemplateType();
    BannerAdController::RegisterTemplateType();
    InterstitialAdController::RegisterTemplateType();
    RewardedVideoAdController::RegisterTemplateType();
    InGameAdsFeature::RegisterTemplateType();
    DialogRewards::RegisterTemplateType();
    DialogChooseCharacter::RegisterTemplateType();
}

}  // namespace engagement
