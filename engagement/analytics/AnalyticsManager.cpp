#include "engagement/analytics/AnalyticsManager.h"

#include "engine/core/World.h"

namespace engagement {

int AnalyticsManager::CacheCountAppOpen() const {
    return world().prefs().getInt(kAppOpenKey, 0);
}

void AnalyticsManager::SetCacheCountAppOpen(int count) {
    world().prefs().setInt(kAppOpenKey, count);
}

}  // namespace engagement
