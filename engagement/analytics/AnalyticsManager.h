#pragma once

#include "app/AppServices.h"
#include "engine/core/Behaviour.h"
#include "input/runtime/IPlayerActionReport.h"

namespace engagement {

// The analytics service of the app core. What it does so far: the count of app opens that the rate-us
// and newsletter rules read; the events themselves come with the analytics subsystem.
class AnalyticsManager : public engine::Behaviour,
                         public app::IConnectivityReport,
                         public input::IPlayerActionReport {
  public:
    static constexpr const char* kAppOpenKey = "AppOpen";

    // A change of the network state: true when it became reachable (also at the first test), false when it
    // stopped being reachable.
    void OnInternetConnectChanged(bool /*connected*/) override {}
    // A frame in which the player pressed anything: the player counts as active.
    void OnPlayerAction() override { ++playerActionCount_; }
    int PlayerActionCount() const { return playerActionCount_; }
    // The ad network has been started.
    virtual void OnAdsInitialised() {}

    // The number of app opens, "AppOpen" (default 0).
    int CacheCountAppOpen() const;
    void SetCacheCountAppOpen(int count);

  private:
    int playerActionCount_ = 0;
};

}  // namespace engagement
