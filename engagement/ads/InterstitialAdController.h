#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "platform/adnetwork/AdNetwork.h"

namespace app {
class DialogLoading;
class GameManager;
}  // namespace app

namespace engagement {

class AdsManager;
class AnalyticsManager;

// The interstitial placement "video": a loading dialog, a poll every 0.5 s until the placement is ready,
// the ad, and at its end (or when nothing was ready within 10 s) the loading dialog closed and the caller's
// slots raised. On a finished ad the shown slot comes first, then the closed one; on a skipped or failed ad
// or a time-out the closed slot comes first, and the shown slot then only when the closed slot is no longer
// assigned (a caller that listens to shown alone). The slots are single listeners that the caller assigns
// before the request and clears in its listener.
//
// One request runs at a time: a request while one runs joins it (the same dialog and time-out). The time-out
// ends its request: a fill after it is neither shown nor reported. A ready placement with nothing to show
// ends as a failed show.
class InterstitialAdController : public engine::Behaviour {
  public:
    using TextAction = std::function<void(const std::string&)>;
    static constexpr const char* interstitial = "video";
    static constexpr double kPollSeconds = 0.5;
    static constexpr double kTimeOutSeconds = 10;

    TextAction onActionInterstitialLoadedEvent;
    TextAction onActionInterstitialShownEvent;
    TextAction onActionInterstitialClosedEvent;
    engine::Ref<app::DialogLoading> dialogLoading;
    engine::Ref<AnalyticsManager> mAnalyticsManager;
    engine::Ref<app::GameManager> gameManager;
    engine::Ref<AdsManager> adManager;
    bool isLoaded = false;

    void ShowAdsInterstitial();
    // Whether a request is running.
    bool IsRequestRunning() const { return requestRunning_; }

    void onShowAdsFinishCallback(platform::adnetwork::ShowResult result);

    void inject(engine::Container& container) override;
    void onDisable() override;

    static void RegisterTemplateType();

  private:
    engine::Routine ReadyPoll();
    engine::Routine TimeOutCheck();
    void onCloseAds();
    void endRequest();

    bool requestRunning_ = false;
};

}  // namespace engagement
