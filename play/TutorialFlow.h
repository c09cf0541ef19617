#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class SceneObject;
}

namespace play {

// The in-play tutorial. So far: its steps, each shown once in the app's life (a step already shown runs
// its callback at once), and the step on show; the pointing hand and its texts come with the tutorial
// work.
class TutorialFlow : public engine::Behaviour {
  public:
    enum class TutorialStep { NONE = 0, PAUSEBUTTON = 1, REWINDBUTTON = 2 };

    TutorialStep currentStep = TutorialStep::NONE;

    void PlayAction(TutorialStep step, engine::SceneObject* target, std::function<void()> onComplete);
    static bool WasShown(TutorialStep step);
    static std::string KeyOf(TutorialStep step);

    static void RegisterTemplateType();
};

}  // namespace play
