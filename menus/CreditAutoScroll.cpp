#include "menus/CreditAutoScroll.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/ScrollRect.h"

namespace menus {

void CreditAutoScroll::start() {
    scrollRect = object().getComponent<engine::ScrollRect>();
    startRoutine(Scroll());
}

engine::Routine CreditAutoScroll::Scroll() {
    co_await engine::waitSeconds(kStartDelay);
    if (!scrollRect)
        co_return;
    // The place is kept here: read back from the list it would snap to whole pixels and creep.
    float position = 1;
    scrollRect->setVerticalNormalizedPosition(position);
    for (int step = 0; step < kFullPassSteps && scrollRect; ++step) {
        position = std::max(0.0f, 1.0f - static_cast<float>(step + 1) * kStep);
        scrollRect->setVerticalNormalizedPosition(position);
        co_await engine::waitSeconds(kStepSeconds);
    }
}

void CreditAutoScroll::RegisterTemplateType() {
    engine::ComponentTypes::define<CreditAutoScroll>("CreditAutoScroll");
}

}  // namespace menus
