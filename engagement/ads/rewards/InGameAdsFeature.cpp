/*
 * Passes calls from a component on to one shared hooks object and runs that object's two
 * coroutines under separate handles, so either watch can be stopped without the other; until Init
 * has run the hooks are null, and then queries give an empty text or false while presses and
 * starts do nothing.
 */
#include "engagement/ads/rewards/InGameAdsFeature.h"

#include "engagement/ads/rewards/InGameAdsBehaviour.h"
#include "engine/ui/ComponentTypes.h"

namespace engagement {

void InGameAdsFeature::Init(AdsManager* ads, emulation::OstrineManager* host,
                            InterstitialAdController* interstitial, RewardedVideoAdController* rewarded,
                            std::shared_ptr<InGameAdsBehaviour> hooks) {
    // A null argument falls back to the base hooks, so the pointer is set from here on and the
    // next line needs no test.
    inGameAdsBehaviour = hooks ? std::move(hooks) : std::make_shared<InGameAdsBehaviour>();
    inGameAdsBehaviour->Init(ads, host, interstitial, rewarded);
}

std::string InGameAdsFeature::GetConfigButtons() const {
    return inGameAdsBehaviour ? inGameAdsBehaviour->GetConfigButtons() : "";
}

void InGameAdsFeature::OnButtonClick(int pos) {
    if (inGameAdsBehaviour)
        inGameAdsBehaviour->OnButtonClick(pos);
}

bool InGameAdsFeature::IsAlreadyShowInterstitialAdsOnEndLevel() const {
    return inGameAdsBehaviour && inGameAdsBehaviour->_IsAlreadyShowAdsForThisLevel;
}

void InGameAdsFeature::StartEventShowInterstitialAdsOnEndLevel() {
    // The coroutine works on the hooks' own members, so the hooks must stay alive while it runs;
    // the handle is kept for the matching stop call.
    if (inGameAdsBehaviour)
        endLevelRoutine_ = startRoutine(inGameAdsBehaviour->ShowInterstitialAdsOnEndLevel());
}

void InGameAdsFeature::StopEventShowInterstitialAdsOnEndLevel() {
    stopRoutine(endLevelRoutine_);
}

void InGameAdsFeature::StartEventSetEasyLevelOnLaunchGame() {
    if (inGameAdsBehaviour)
        easyStartRoutine_ = startRoutine(inGameAdsBehaviour->SetEasyLevelOnLaunchGame());
}

void InGameAdsFeature::StopEventSetEasyLevelOnLaunchGame() {
    stopRoutine(easyStartRoutine_);
}

void InGameAdsFeature::RegisterTemplateType() {
    engine::ComponentTypes::define<InGameAdsFeature>("InGameAdsFeature")
        .method("OnButtonClick", &InGameAdsFeature::OnButtonClick);
}

}  // namespace engagement
