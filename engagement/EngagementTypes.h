#pragma once

namespace app {
class CoreBindings;
}

namespace engagement {

void RegisterEngagementTypes();
// Ads, analytics, the web-view manager and push notifications, with the interfaces the layers below reach
// them through (connectivity reports, the rate-us and newsletter rules, the index links).
void BindEngagementManagers(app::CoreBindings& bindings);

}  // namespace engagement
