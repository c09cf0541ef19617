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
    scrollRect->setVerticalNormalizedPosition(1);
    // At most the 1,000 steps of a full pass: a list too short to scroll ends too.
    for (int steps = 0; steps < kFullPassSteps && scrollRect && scrollRect->verticalNormalizedPosition() > 0;
         ++steps) {
        scrollRect->setVerticalNormalizedPosition(
            std::max(0.0f, scrollRect->verticalNormalizedPosition() - kStep));
        co_await engine::waitSeconds(kStepSeconds);
    }
}

void CreditAutoScroll::RegisterTemplateType() {
    engine::ComponentTypes::define<CreditAutoScroll>("CreditAutoScroll");
}

}  // namespace menus
