#pragma once

#include "engine/core/Behaviour.h"

namespace engagement {

// The analytics service of the app core, as far as connectivity reports to it today. The analytics
// subsystem gives it its real behaviour.
class AnalyticsManager : public engine::Behaviour {
  public:
    // A change of the network state: true when it became reachable (also at the first test), false when it
    // stopped being reachable.
    virtual void OnInternetConnectChanged(bool /*connected*/) {}
};

}  // namespace engagement
