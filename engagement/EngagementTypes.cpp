/*
 * Registers the engagement components under string names and binds the managers, under the same
 * names, to the interfaces other layers use. A manager's interfaces are bound once its own binding
 * has given a non-null result. The managers for ads, analytics, push and messaging are also added
 * to the consent collectors.
 */
#include "engagement/EngagementTypes.h"

#include "app/AppServices.h"
#include "app/CoreBindings.h"
#include "backend/IIndexLinks.h"
#include "consent/ConsentCollectors.h"
#include "consent/IWebPages.h"
#include "engagement/DialogSubscribeNews.h"
#include "engagement/PromptRules.h"
#include "engagement/ads/AdsManager.h"
#include "engagement/ads/AdsTypes.h"
#include "engagement/analytics/AnalyticsManager.h"
#include "engagement/notifications/FirebaseManager.h"
#include "engagement/notifications/PushNotificationManager.h"
#include "engagement/promo/CrossPromoStart.h"
#include "engagement/web/WebviewManager.h"
#include "engine/ui/ComponentTypes.h"
#include "input/runtime/IPlayerActionReport.h"

namespace engagement {

void RegisterEngagementTypes() {
    using engine::ComponentTypes;
    ComponentTypes::define<AdsManager>("AdsManager");
    ComponentTypes::define<AnalyticsManager>("AnalyticsManager");
    ComponentTypes::define<FirebaseManager>("FirebaseManager");
    ComponentTypes::define<PushNotificationManager>("PushNotificationManager");
    ComponentTypes::define<WebviewManager>("WebviewManager");
    ComponentTypes::define<PromptRules>("PromptRules");
    ComponentTypes::define<CrossPromoStart>("CrossPromoStart");
    // Registers fields and handlers along with the type, so it has its own function in place of a
    // plain define.
    DialogSubscribeNews::RegisterTemplateType();
    RegisterAdsTypes();
}

void BindEngagementManagers(app::CoreBindings& bindings) {
    using consent::ConsentCollectors;
    // The one manager fills both parameters of Add, here and in the calls below.
    if (auto* ads = bindings.bind<AdsManager>("AdsManager"))
        ConsentCollectors::Add(*ads, *ads);
    if (auto* analytics = bindings.bind<AnalyticsManager>("AnalyticsManager")) {
        ConsentCollectors::Add(*analytics, *analytics);
        // The name is the same in each bind, so the three interfaces lead to AnalyticsManager too;
        // they are skipped when it could not be bound.
        bindings.bind<app::IConnectivityReport, AnalyticsManager>("AnalyticsManager");
        bindings.bind<app::IUserAnalytics, AnalyticsManager>("AnalyticsManager");
        bindings.bind<input::IPlayerActionReport, AnalyticsManager>("AnalyticsManager");
    }
    if (bindings.bind<WebviewManager>("WebviewManager")) {
        bindings.bind<Brenwick::IIndexLinks, WebviewManager>("WebviewManager");
        bindings.bind<consent::IWebPages, WebviewManager>("WebviewManager");
    }
    if (auto* push = bindings.bind<PushNotificationManager>("PushNotificationManager"))
        ConsentCollectors::Add(*push, *push);
    if (auto* messaging = bindings.bind<FirebaseManager>("FirebaseManager")) {
        ConsentCollectors::Add(*messaging, *messaging);
        bindings.bind<app::IPushMessaging, FirebaseManager>("FirebaseManager");
    }
    // Bound through its interface alone, with no consent entry.
    bindings.bind<app::IEngagementPrompts, PromptRules>("PromptRules");
}

}  // namespace engagement
