/*
 * Shows one-time tutorial steps over a control and remembers which have been shown. A single
 * instance survives scene loads; awake reads the stored marks into listAction, which PlayAction
 * consults for each request. A step that may show runs through StepRoutine, which raises the
 * overlay, lifts the control above the backdrop and, after a wait, lets a tap reach EndStep.
 * EndStep takes all of that down, stores the mark and runs the caller's callback. A request that
 * cannot show runs its callback at once, so callers go on either way.
 */
#include "play/TutorialFlow.h"

#include "app/IMenuNavigation.h"
#include "app/RunInstance.h"
#include "emulation/OstrineManager.h"
#include "engagement/ads/AdsManager.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/tween/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Templates.h"
#include "engine/ui/Text.h"
#include "input/TouchControls.h"
#include "play/PlayGameScene.h"
#include "toolkit/MyLocalizationManager.h"

namespace play {

namespace {

// These strings become part of the localization keys built by TextKeyOf, so renaming one also
// means renaming its text entry.
const char* nameOf(TUTORIALACTION step) {
    switch (step) {
        case TUTORIALACTION::REWINDBUTTON:
            return "REWINDBUTTON";
        case TUTORIALACTION::PAUSEBUTTON:
            return "PAUSEBUTTON";
        case TUTORIALACTION::OPTIONBUTTON:
            return "OPTIONBUTTON";
        case TUTORIALACTION::REWARDSBUTTON:
            return "REWARDSBUTTON";
        case TUTORIALACTION::NONE:
            break;
    }
    return "NONE";
}

// Guards the indexing of listAction: a negative step cast to size_t would become a huge index.
bool isStep(TUTORIALACTION step) {
    int index = static_cast<int>(step);
    return index >= 0 && index < TutorialFlow::kSteps;
}

// Runs action once the current frame has been drawn.
engine::Routine AfterThisFrame(std::function<void()> action) {
    co_await engine::endOfFrame();
    action();
}

}  // namespace

// Null until the first instance's awake has published itself.
TutorialFlow* TutorialFlow::Instance() {
    return app::RunInstance<TutorialFlow>::get();
}

// The key holds the step's number, so a step of value 2 is stored under "TUTORIAL_STEP_2".
// Renumbering the enum would attach marks already stored to other steps.
std::string TutorialFlow::KeyOf(TUTORIALACTION step) {
    return "TUTORIAL_STEP_" + std::to_string(static_cast<int>(step));
}

// Built from the name rather than the number: PAUSEBUTTON gives "_TUTORIAL_STATE_PAUSEBUTTON".
std::string TutorialFlow::TextKeyOf(TUTORIALACTION step) {
    return std::string("_TUTORIAL_STATE_") + nameOf(step);
}

bool TutorialFlow::MarkedShown(TUTORIALACTION step) const {
    return isStep(step) && listAction[static_cast<size_t>(step)] == 1;
}

void TutorialFlow::awake() {
    if (auto* first = Instance(); first && first != this) {
        // The run already has its tutorial: this copy gives way to it.
        world().destroy(object());
        return;
    }
    app::RunInstance<TutorialFlow>::set(this);
    // Set only on the instance that became the run's own. start and onDestroy test it, so a
    // surplus copy neither subscribes to scene loads nor clears the shared instance.
    published_ = true;
    world().dontDestroyOnLoad(object());
    // The marks are read before any scene's first frame, so that a step shown before never shows again.
    auto& prefs = world().prefs();
    for (int i = 0; i < kSteps; ++i)
        listAction[static_cast<size_t>(i)] = prefs.getInt(KeyOf(static_cast<TUTORIALACTION>(i)), 0);
    // The rewards step has no button to point at: it always counts as shown.
    listAction[static_cast<size_t>(TUTORIALACTION::REWARDSBUTTON)] = 1;
    prefs.setInt(KeyOf(TUTORIALACTION::REWARDSBUTTON), 1);
    // Computed after the rewards mark is forced to 1, so that step cannot keep the flag false. One
    // mark that is not 1 is enough to clear it.
    allShownAtStart_ = true;
    for (int mark : listAction)
        allShownAtStart_ = allShownAtStart_ && mark == 1;
}

void TutorialFlow::start() {
    if (!published_)
        return;
    // The canvas outlives the scene whose camera it draws with, so it takes the new main camera
    // after each load.
    sceneLoadedToken_ = world().sceneLoaded.add(
        engine::bindRef(this, [](TutorialFlow& tutorial, engine::Scene&, engine::LoadSceneMode) {
            if (tutorial.canvas)
                tutorial.canvas->worldCamera = engine::Camera::main(tutorial.world());
        }));
    // From the marks as stored: a step that a scene started in this same frame still shows.
    if (allShownAtStart_)
        object().setActive(false);
}

void TutorialFlow::onDestroy() {
    if (sceneLoadedToken_)
        world().sceneLoaded.remove(sceneLoadedToken_);
    sceneLoadedToken_ = 0;
    if (published_)
        app::RunInstance<TutorialFlow>::clear(this);
}

// Starts the step, or runs callback at once when it cannot show: already marked, no target,
// another step in progress, or this object inactive. With an empty callback such a request does
// nothing.
void TutorialFlow::PlayAction(TUTORIALACTION step, engine::SceneObject* target,
                              std::function<void()> callback) {
    if (callback && !object().activeInHierarchy()) {
        callback();
        return;
    }
    if (isStep(step) && listAction[static_cast<size_t>(step)] == 0 && target &&
        object().activeInHierarchy() && _curTutorial == TUTORIALACTION::NONE) {
        // Marked in memory now, so a repeated request in this run does not start the step again.
        // The stored mark waits for EndStep, so a step cut off before its end can show again in
        // the next run.
        listAction[static_cast<size_t>(step)] = 1;
        cdWhenDone = std::move(callback);
        startRoutine(StepRoutine(step, engine::Ref<engine::SceneObject>(target)));
        return;
    }
    // Shown before (or nothing to show it on): the caller goes on at once.
    if (callback)
        callback();
}

// Looks the host up through the play scene when none is held. The result is null outside that
// scene, so callers test it before use.
emulation::OstrineManager* TutorialFlow::host() {
    if (!_ostrineManager)
        if (auto* scene = world().findObjectOfType<PlayGameScene>())
            _ostrineManager = scene->ostrineManager.get();
    return _ostrineManager.get();
}

engagement::AdsManager* TutorialFlow::ads() {
    if (!_adManager) {
        if (auto* manager = world().container().tryResolve<engagement::AdsManager>())
            _adManager = manager;
        else if (auto* core = world().find("GameCore(Clone)"))
            _adManager = core->getComponent<engagement::AdsManager>();
    }
    return _adManager.get();
}

void TutorialFlow::setTouchControls(bool on) {
    input::TouchControls::of(world()).set(on, on);
}

// Builds the step's display, holds the game or ads as the step requires, then waits before
// accepting the closing tap.
engine::Routine TutorialFlow::StepRoutine(TUTORIALACTION step, engine::Ref<engine::SceneObject> target) {
    if (auto* overlay = btnOverlay.get())
        overlay->onClick.removeAllListeners();
    if (auto* text = txtDisplay.get()) {
        text->setText(MyClasses::MyLocalizationManager::LoadKey(TextKeyOf(step)));
        text->object().setActive(true);
    }
    if (auto* backdrop = imgBackground.get())
        backdrop->object().setActive(true);

    // The highlight sits behind the control; the control draws above the backdrop.
    if (auto* control = target.get()) {
        if (auto* particles = engine::Templates::of(world()).instantiate(ParticleSystemTutorial, control)) {
            particles->setAsFirstSibling();
            highlight_ = particles;
            psComponent = particles->getComponent<engine::ParticleSystem>();
        }
        // A control that already has a canvas keeps it untouched. cvComponent refers only to a
        // canvas added here, so EndStep never removes the control's own.
        if (!control->getComponent<engine::Canvas>()) {
            auto& lifted = control->addComponent<engine::Canvas>();
            lifted.overrideSorting = true;
            lifted.sortingOrder = kHighlightOrder;
            cvComponent = &lifted;
        }
    }
    if (auto* overlay = btnOverlay.get())
        overlay->object().setActive(true);
    _curTutorial = step;
    showing_ = step;
    if (auto* navigation = app::IMenuNavigation::Current())
        navigation->SetNewStateName(&object());

    switch (step) {
        case TUTORIALACTION::OPTIONBUTTON:
        case TUTORIALACTION::REWARDSBUTTON:
            if (auto* manager = ads())
                manager->SetIsAllowShowAds(false);
            host();
            if (auto* particles = psComponent.get())
                particles->startSize = kHighlightSize;
            break;
        case TUTORIALACTION::PAUSEBUTTON:
            // The pause waits until the frame is drawn, so the overlay set up above can appear
            // first. EndStep does not undo this pause; it resumes the game only for the rewind
            // step.
            if (host())
                startRoutine(AfterThisFrame(engine::bindRef(this, [](TutorialFlow& tutorial) {
                    tutorial.setTouchControls(false);
                    if (auto* game = tutorial.host())
                        game->PauseGame();
                })));
            break;
        case TUTORIALACTION::REWINDBUTTON:
            setTouchControls(false);
            host();
            break;
        case TUTORIALACTION::NONE:
            break;
    }

    // The overlay is already active but has no listener during this wait, so an early tap cannot
    // end the step.
    co_await engine::waitSeconds(step == TUTORIALACTION::PAUSEBUTTON ? kPauseStepSeconds : kStepSeconds);
    if (auto* overlay = btnOverlay.get())
        overlay->onClick.addListener(engine::bindRef(this, &TutorialFlow::EndStep));
    co_await engine::nextFrame();
}

void TutorialFlow::EndStep() {
    const TUTORIALACTION step = showing_;
    if (step == TUTORIALACTION::NONE)
        return;
    // Cleared before the teardown, so a second call finds NONE and returns without storing the
    // mark or running the callback again.
    showing_ = TUTORIALACTION::NONE;
    if (auto* text = txtDisplay.get()) {
        text->setText("");
        text->object().setActive(false);
    }
    if (auto* overlay = btnOverlay.get()) {
        overlay->onClick.removeAllListeners();
        overlay->object().setActive(false);
    }
    if (auto* backdrop = imgBackground.get())
        backdrop->object().setActive(false);
    if (auto* particles = highlight_.get())
        world().destroy(*particles);
    highlight_ = nullptr;
    psComponent = nullptr;
    if (auto* lifted = cvComponent.get())
        world().destroy(*lifted);
    cvComponent = nullptr;

    // Must be NONE before the callback below runs, since PlayAction refuses a new step while one
    // is current.
    _curTutorial = TUTORIALACTION::NONE;
    world().prefs().setInt(KeyOf(step), 1);

    if (step == TUTORIALACTION::OPTIONBUTTON || step == TUTORIALACTION::REWARDSBUTTON) {
        if (auto* manager = ads())
            manager->SetIsAllowShowAds(true);
    } else if (step == TUTORIALACTION::REWINDBUTTON && host()) {
        // Touch controls and the game come back only after this frame is drawn, while the callback
        // below runs immediately, before the resume.
        startRoutine(AfterThisFrame(engine::bindRef(this, [](TutorialFlow& tutorial) {
            tutorial.setTouchControls(true);
            if (auto* game = tutorial.host())
                game->ResumeGame();
        })));
    }
    // The callback is moved out and the member emptied before the call. It may start the next step
    // through PlayAction, and clearing afterwards would wipe the callback stored for that step.
    if (auto done = std::move(cdWhenDone)) {
        cdWhenDone = nullptr;
        done();
    }
}

// The field names are the strings templates use to set these members, so they must match the
// template data.
void TutorialFlow::RegisterTemplateType() {
    engine::ComponentTypes::define<TutorialFlow>("TutorialFlow")
        .field("imgBackground", &TutorialFlow::imgBackground)
        .field("txtDisplay", &TutorialFlow::txtDisplay)
        .field("btnOverlay", &TutorialFlow::btnOverlay)
        .field("canvas", &TutorialFlow::canvas)
        .field("ParticleSystemTutorial", &TutorialFlow::ParticleSystemTutorial);
}

}  // namespace play
