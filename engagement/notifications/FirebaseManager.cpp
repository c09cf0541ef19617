#include "engagement/notifications/FirebaseManager.h"

#include "app/GameManager.h"
#include "engine/core/Container.h"

namespace engagement {

void FirebaseManager::inject(engine::Container& container) {
    if (auto* manager = container.tryResolve<app::GameManager>())
        manager->SetFirebaseManager(this, *this);
}

}  // namespace engagement
