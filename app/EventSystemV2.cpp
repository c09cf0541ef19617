/*
 * Runs the base awake first, then publishes this object for ESV2().
 */
#include "app/EventSystemV2.h"

namespace app {

void EventSystemV2::awake() {
    engine::EventSystem::awake();
    RunInstance<EventSystemV2>::set(this);
}

}  // namespace app
