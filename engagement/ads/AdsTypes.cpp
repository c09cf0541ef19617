#include "engagement/ads/AdsTypes.h"

#include "engagement/ads/AdClickedCallback.h"
#include "engagement/ads/BannerAdController.h"
#include "engagement/ads/InterstitialAdController.h"
#include "engagement/ads/RewardedVideoAdController.h"

namespace engagement {

void RegisterAdsTypes() {
    AdClickedCallback::RegisterTemplateType();
    BannerAdController::RegisterTemplateType();
    InterstitialAdController::RegisterTemplateType();
    RewardedVideoAdController::RegisterTemplateType();
}

}  // namespace engagement
