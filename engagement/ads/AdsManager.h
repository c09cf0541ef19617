#pragma once

#include <string>
#include <vector>

#include "consent/ConsentCollectors.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace account {
class AccountManager;
}

namespace engagement {

class AnalyticsManager;

// The ad start-up of the app core: starts the ad network's SDK once consent allows it, hands it the user's
// consent, and holds the flags the placements and the play scene ask before an ad. It hears from the
// consent layer: consent that falls, or an age that makes the user under age, sets the network's consent to
// "false" at once.
class AdsManager : public engine::Behaviour, public consent::IConsentCollector {
  public:
    // Once, and only with consent to collect data (asked before it, it waits for it): in a country of the
    // country index, first the consent ("true" unless the user is under age) goes to the ad network; then
    // the network starts with the game's ad id and analytics hears of it.
    void InitAndPreload();
    // The consent text given to the ad network ("true" or "false"), as "gdpr" metadata on both of the
    // SDK's interfaces.
    void setConsent(const std::string& consent);
    // Every consent text the network was given, in order.
    const std::vector<std::string>& consentsGiven() const { return consents_; }
    bool IsWaitingForConsent() const { return waiting_; }

    // consent::IConsentCollector
    void OnConsentFell() override { setConsent("false"); }
    void OnUnderAgeEntered() override { setConsent("false"); }
    // The ad start-up has run and ads are allowed.
    bool IsAdsManagerInited() const { return inited_ && isAllowShowAds_; }
    bool IsAllowShowAds() const { return isAllowShowAds_; }
    void SetIsAllowShowAds(bool allow) { isAllowShowAds_ = allow; }
    // Writes the started mark alone.
    void SetIsAdsManagerInited(bool inited) { inited_ = inited; }
    bool skipShowingAdOnResume = false;

    // What the ad network was given at the start-up.
    bool consentPassed() const { return consentPassed_; }
    bool consentGiven() const { return consentGiven_; }

    void inject(engine::Container& container) override;

  private:
    engine::Ref<AnalyticsManager> analytics_;
    engine::Ref<account::AccountManager> accounts_;
    // The start itself (consent given): again only when the guard reads not started.
    void Init();

    std::vector<std::string> consents_;
    bool waiting_ = false;
    bool inited_ = false;
    bool isAllowShowAds_ = true;
    bool consentPassed_ = false;
    bool consentGiven_ = false;
};

}  // namespace engagement
