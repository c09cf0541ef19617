#include "play/TutorialFlow.h"

#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"

namespace play {

std::string TutorialFlow::KeyOf(TutorialStep step) {
    return "KEY_TUTORIAL_STEP_" + std::to_string(static_cast<int>(step));
}

bool TutorialFlow::WasShown(TutorialStep step) {
    return engine::World::current().prefs().getInt(KeyOf(step), 0) == 1;
}

void TutorialFlow::PlayAction(TutorialStep step, engine::SceneObject* /*target*/,
                              std::function<void()> onComplete) {
    if (!WasShown(step))
        world().prefs().setInt(KeyOf(step), 1);
    currentStep = TutorialStep::NONE;
    if (onComplete)
        onComplete();
}

void TutorialFlow::RegisterTemplateType() {
    engine::ComponentTypes::define<TutorialFlow>("TutorialFlow");
}

}  // namespace play
