#pragma once

#include "app/AppServices.h"
#include "engine/core/Behaviour.h"
#include "input/runtime/IPlayerActionReport.h"

namespace engagement {

// The analytics service of the app core. What it does so far: the count of app opens that the rate-us
// and newsletter rules read; the events themselves come with the analytics subsystem.
class AnalyticsManager : public engine::Behaviour,
                         public app::IConnectivityReport,
                         public app::IUserAnalytics,
                         public input::IPlayerActionReport {
  public:
    static constexpr const char* kAppOpenKey = "AppOpen";

    // A change of the network state: true when it became reachable (also at the first test), false when it
    // stopped being reachable.
    void OnInternetConnectChanged(bool /*connected*/) override {}
    // A frame in which the player pressed anything: the player counts as active.
    void OnPlayerAction() override { ++playerActionCount_; }
    int PlayerActionCount() const { return playerActionCount_; }
    enum class EAdType { banner = 0, interstitial = 1, native = 2, incent = 3 };
    enum class AdLocation {
        mainMenu = 0,
        adImpression = 1,
        saveSlot = 2,
        loadSlot = 3,
        rewind = 4,
        startNewGame = 5
    };

    // The events other parts report. The analytics subsystem fills these in; until then they record nothing.
    void EmulationBoot() {}
    void LeaderboardOpen() {}
    void AdInitialize() {}
    void AdComplete() {}
    void AdRequest(EAdType /*type*/) {}
    void AdImpression(EAdType /*type*/) {}
    void AdClicked(EAdType /*type*/) {}
    void PauseMenuOpen() {}
    void PauseMenuClose() {}
    void sendAttributionAdClickEvent(const std::string& /*ad_id*/) {}
    void sendAttributionContentViewEndEvent(const std::string& /*ad_Type*/,
                                            const std::string& /*ad_Location*/) {}
    void sendAttributionAdViewEvent(const std::string& /*view_complete*/, const std::string& /*content_type*/,
                                    const std::string& /*ad_id*/, const std::string& /*ad_Type*/,
                                    const std::string& /*ad_Location*/) {}
    void SendRewindEvent(const std::string& /*rewindStatus*/) {}

    void UpdateUserProperties(const std::string* /*userID*/ = nullptr,
                              const std::string* /*gender*/ = nullptr) override {}
    void CountSave() override {}
    // The ad network has been started.
    virtual void OnAdsInitialised() {}

    // The number of app opens, "AppOpen" (default 0).
    int CacheCountAppOpen() const;
    void SetCacheCountAppOpen(int count);

  private:
    int playerActionCount_ = 0;
};

}  // namespace engagement
