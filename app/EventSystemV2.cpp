#include "app/EventSystemV2.h"

namespace app {

void EventSystemV2::awake() {
    engine::EventSystem::awake();
    eventSystemV2 = this;
}

}  // namespace app
