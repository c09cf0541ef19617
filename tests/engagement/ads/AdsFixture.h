#pragma once

#include <string>

#include "app/BaseGameDialog.h"
#include "app/DialogLoading.h"
#include "engagement/ads/AdsManager.h"
#include "engagement/analytics/AnalyticsManager.h"
#include "engine/core/Container.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/journal/CallJournal.h"
#include "tests/play/PlayFixture.h"

namespace ads_test {

using platform::adnetwork::AdNetwork;
using platform::adnetwork::PlacementScript;
using platform::adnetwork::ShowResult;

// The whole app in the game scene, with the ad network started by the menu on the way.
class AdsInPlay : public play_test::PlayFixture {
  public:
    AdNetwork& network() { return AdNetwork::of(world()); }
    engagement::AdsManager& ads() { return world().container().resolve<engagement::AdsManager>(); }

    // Scripts placement to fill seconds from now.
    void fillIn(const std::string& placement, double seconds, PlacementScript script = {}) {
        script.readyAfter = network().SecondsSinceStart() + seconds;
        network().SetScript(placement, script);
    }
    void neverFill(const std::string& placement) { network().SetScript(placement, PlacementScript{}); }

    // The dialogs open on a scene, not closing.
    static size_t openDialogs(app::BaseGameScene& scene, auto isKind) {
        size_t n = 0;
        for (const auto& dialog : scene.DialogStack())
            if (auto* d = dialog.get(); d && !d->IsClosing() && isKind(d))
                ++n;
        return n;
    }
    size_t loadingDialogs() {
        return openDialogs(*scene,
                           [](app::BaseGameDialog* d) { return dynamic_cast<app::DialogLoading*>(d); });
    }
    size_t journaled(const std::string& operation) { return network().Journal().calls(operation).size(); }

    // The analytics events of a name reported so far: those handed to the analytics service and those
    // still queued.
    size_t analyticsEvents(const std::string& name) {
        size_t n = 0;
        for (const auto& call : platform::journal::journalOf(world(), "analytics")->calls("LogEvent"))
            n += call.arguments.value("name", "") == name;
        if (auto* analytics = world().container().tryResolve<engagement::AnalyticsManager>())
            for (const auto& event : analytics->QueuedEvents())
                n += engagement::AnalyticsManager::NameOf(event.Type) == name;
        return n;
    }
};

}  // namespace ads_test
