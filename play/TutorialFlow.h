#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Canvas;
class Image;
class ParticleSystem;
class SceneObject;
class Text;
}  // namespace engine

namespace emulation {
class OstrineManager;
}

namespace engagement {
class AdsManager;
}

namespace play {

enum class TUTORIALACTION {
    REWINDBUTTON = 0,
    PAUSEBUTTON = 1,
    OPTIONBUTTON = 2,
    REWARDSBUTTON = 3,
    NONE = 4
};

// The in-play tutorial: one step per on-screen control, each shown once in the life of the installation.
// A step darkens the screen, shows its text, lifts the control above the darkening with a particle
// highlight behind it and waits for a tap on the overlay, which counts only after 2 seconds (the pause
// step) or 1 second (the others). The pause step pauses the game; the rewind step resumes it when it ends.
//
// One tutorial lives for the whole run: the first copy publishes itself and outlives scene loads; a later
// copy (every game scene brings one) removes itself. Once every step has been shown it is inactive from
// the next start on, and every PlayAction with a callback calls it at once.
class TutorialFlow : public engine::Behaviour {
  public:
    static constexpr int kSteps = 4;
    static constexpr float kPauseStepSeconds = 2.0f;
    static constexpr float kStepSeconds = 1.0f;
    static constexpr int kHighlightOrder = 5;
    static constexpr float kHighlightSize = 8.0f;

    // ---- Set in the template ----
    engine::Ref<engine::Image> imgBackground;
    engine::Ref<engine::Text> txtDisplay;
    engine::Ref<engine::Button> btnOverlay;
    engine::Ref<engine::Canvas> canvas;
    std::string ParticleSystemTutorial = "Templates/Play/TutorialHighlight";

    // ---- While a step shows ----
    engine::Ref<engine::ParticleSystem> psComponent;
    engine::Ref<engine::Canvas> cvComponent;

    // The run's tutorial, or nullptr when none exists.
    static TutorialFlow* Instance();
    // The step showing now, NONE when none.
    TUTORIALACTION CurTurorial() const { return _curTutorial; }
    // Shows the step on target unless it was shown before; callback runs when it ends, or at once when
    // the step was shown before (none: nothing happens).
    void PlayAction(TUTORIALACTION step, engine::SceneObject* target, std::function<void()> callback);

    // "TUTORIAL_STEP_" and the step's number: 1 once the step has been shown.
    static std::string KeyOf(TUTORIALACTION step);
    // "_TUTORIAL_STATE_" and the step's name.
    static std::string TextKeyOf(TUTORIALACTION step);
    bool MarkedShown(TUTORIALACTION step) const;

    void awake() override;
    void start() override;
    void onDestroy() override;

    static void RegisterTemplateType();

  private:
    engine::Routine StepRoutine(TUTORIALACTION step, engine::Ref<engine::SceneObject> target);
    void EndStep();
    emulation::OstrineManager* host();
    engagement::AdsManager* ads();
    void setTouchControls(bool on);

    TUTORIALACTION _curTutorial = TUTORIALACTION::NONE;
    TUTORIALACTION showing_ = TUTORIALACTION::NONE;
    std::array<int, kSteps> listAction{};
    std::function<void()> cdWhenDone;
    engine::Ref<emulation::OstrineManager> _ostrineManager;
    engine::Ref<engagement::AdsManager> _adManager;
    engine::Ref<engine::SceneObject> highlight_;
    uint64_t sceneLoadedToken_ = 0;
    bool published_ = false;
    bool allShownAtStart_ = false;
};

}  // namespace play
