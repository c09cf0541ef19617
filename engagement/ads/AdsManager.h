#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace account {
class AccountManager;
}

namespace engagement {

class AnalyticsManager;

// The ad start-up of the app core. The ad network is a platform of its own; until it is built, starting
// it records what it was started with.
class AdsManager : public engine::Behaviour {
  public:
    // Once: in a country of the country index, first the consent (true unless the user is under age) goes
    // to the ad network; then the network starts with the game's ad id and analytics hears of it.
    void InitAndPreload();
    // The ad start-up has run and ads are allowed.
    bool IsAdsManagerInited() const { return inited_ && isAllowShowAds_; }
    bool IsAllowShowAds() const { return isAllowShowAds_; }
    void SetIsAllowShowAds(bool allow) { isAllowShowAds_ = allow; }
    bool skipShowingAdOnResume = false;

    // What the ad network was given at the start-up.
    bool consentPassed() const { return consentPassed_; }
    bool consentGiven() const { return consentGiven_; }
    const std::string& networkGameId() const { return networkGameId_; }

    void inject(engine::Container& container) override;

  private:
    engine::Ref<AnalyticsManager> analytics_;
    engine::Ref<account::AccountManager> accounts_;
    bool inited_ = false;
    bool isAllowShowAds_ = true;
    bool consentPassed_ = false;
    bool consentGiven_ = false;
    std::string networkGameId_;
};

}  // namespace engagement
