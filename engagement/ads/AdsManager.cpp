#include "engagement/ads/AdsManager.h"

#include "account/AccountManager.h"
#include "app/GameConfigs.h"
#include "engagement/analytics/AnalyticsManager.h"
#include "engine/core/Container.h"
#include "engine/core/Routine.h"
#include "toolkit/OstrineDebug.h"

namespace engagement {

void AdsManager::inject(engine::Container& container) {
    analytics_ = container.tryResolve<AnalyticsManager>();
    accounts_ = container.tryResolve<account::AccountManager>();
}

void AdsManager::InitAndPreload() {
    if (inited_ || waiting_)
        return;
    if (app::GameConfigs::CanCollectData()) {
        Start();
        return;
    }
    // Nothing that needs consent runs before it.
    waiting_ = true;
    startRoutine("WaitForConsent", [](AdsManager* self) -> engine::Routine {
        co_await engine::waitUntil([] { return app::GameConfigs::CanCollectData(); });
        self->waiting_ = false;
        self->Start();
    }(this));
}

void AdsManager::setConsent(const std::string& consent) {
    consents_.push_back(consent);
    consentGiven_ = consent == "true";
    MyClasses::OstrineDebug::Log("ADS", "consent " + consent);
}

void AdsManager::Start() {
    if (inited_)
        return;
    if (app::GameConfigs::isInCountryIndex()) {
        auto* accounts = accounts_.get();
        setConsent(accounts && accounts->IsUnderAge() ? "false" : "true");
        consentPassed_ = true;
    }
    networkGameId_ = app::GameConfigs::android_gameID();
    inited_ = true;
    MyClasses::OstrineDebug::Log("ADS", "ads started with " + networkGameId_);
    if (auto* analytics = analytics_.get())
        analytics->OnAdsInitialised();
}

}  // namespace engagement
