#include "engagement/ads/AdsManager.h"

#include "account/AccountManager.h"
#include "app/GameConfigs.h"
#include "engagement/analytics/AnalyticsManager.h"
#include "engine/core/Container.h"
#include "toolkit/OstrineDebug.h"

namespace engagement {

void AdsManager::inject(engine::Container& container) {
    analytics_ = container.tryResolve<AnalyticsManager>();
    accounts_ = container.tryResolve<account::AccountManager>();
}

void AdsManager::InitAndPreload() {
    if (inited_)
        return;
    if (app::GameConfigs::isInCountryIndex) {
        auto* accounts = accounts_.get();
        consentGiven_ = !(accounts && accounts->IsUnderAge());
        consentPassed_ = true;
    }
    networkGameId_ = app::GameConfigs::android_gameID;
    inited_ = true;
    app::OstrineDebug::Log("ADS", "ads started with " + networkGameId_);
    if (auto* analytics = analytics_.get())
        analytics->OnAdsInitialised();
}

}  // namespace engagement
