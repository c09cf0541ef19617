/*
 * Starts the ad network in a fixed order: consent first, then the SDK, then the analytics event.
 * InitAndPreload either runs Init at once or leaves a routine that runs it when data collection
 * becomes allowed. setConsent also serves the consent layer's later calls, so it can run before or
 * after the start.
 */
#include "engagement/ads/AdsManager.h"

#include "account/AccountManager.h"
#include "app/GameConfigs.h"
#include "engagement/analytics/AnalyticsManager.h"
#include "engine/core/Container.h"
#include "engine/core/Routine.h"
#include "platform/adnetwork/AdNetwork.h"
#include "toolkit/OstrineDebug.h"

namespace engagement {

void AdsManager::inject(engine::Container& container) {
    analytics_ = container.tryResolve<AnalyticsManager>();
    accounts_ = container.tryResolve<account::AccountManager>();
}

void AdsManager::InitAndPreload() {
    // The waiting_ half keeps a second call from starting another routine while the first still
    // waits.
    if (IsAdsManagerInited() || waiting_)
        return;
    if (app::GameConfigs::CanCollectData()) {
        Init();
        return;
    }
    // Nothing that needs consent runs before it.
    waiting_ = true;
    // The manager goes in as a parameter, not a capture: a coroutine's frame keeps its parameters,
    // while the temporary lambda and its captures are gone once this statement ends.
    startRoutine("WaitForConsent", [](AdsManager* self) -> engine::Routine {
        co_await engine::waitUntil([] { return app::GameConfigs::CanCollectData(); });
        self->waiting_ = false;
        self->Init();
    }(this));
}

void AdsManager::setConsent(const std::string& consent) {
    consents_.push_back(consent);
    // Anything but the exact text "true" is recorded as not given, while the text itself goes to
    // the network unchanged.
    consentGiven_ = consent == "true";
    MyClasses::OstrineDebug::Log("ADS", "consent " + consent);
    auto& network = platform::adnetwork::AdNetwork::of(world());
    platform::adnetwork::MetaData classic{.category = "gdpr"};
    classic.Set("consent", consent);
    network.Classic().SetMetaData(classic);
    platform::adnetwork::MetaData content{.category = "gdpr"};
    content.Set("consent", consent);
    network.Content().SetMetaData(content);
}

void AdsManager::Init() {
    // While the tutorial has ads switched off the guard reads not started, so the SDK is started again.
    if (IsAdsManagerInited())
        return;
    if (app::GameConfigs::isInCountryIndex()) {
        auto* accounts = accounts_.get();
        setConsent(accounts && accounts->IsUnderAge() ? "false" : "true");
        consentPassed_ = true;
    }
    auto& network = platform::adnetwork::AdNetwork::of(world());
    network.Classic().SetDebugMode(false);
    network.Content().Initialize(app::GameConfigs::android_gameID(), false);
    inited_ = true;
    MyClasses::OstrineDebug::Log("ADS", "ads started");
    if (auto* analytics = analytics_.get())
        analytics->AdInitialize();
}

}  // namespace engagement
