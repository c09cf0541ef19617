/*
 * Runs the scene changes and tells each loaded scene's controller what it was opened with. A
 * change request stores the data in currentSceneData and starts a Transition; the world's
 * sceneLoaded signal then starts the HandOver routine, which delivers that data after the input
 * block. A push saves the scene it leaves on sceneStack and a pop takes it off again. The listener
 * lives from onEnable to onDisable, so loads outside that span start no hand-over.
 */
#include "app/SceneController.h"

#include "app/AudioController.h"
#include "app/BaseGameScene.h"
#include "app/EventSystemV2.h"
#include "app/Transition.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/StandaloneInputModule.h"
#include "toolkit/OstrineDebug.h"

namespace app {

void SceneController::awake() {
    // A reference set in the template wins; the fallback is an AudioController on the same object.
    if (!audioController)
        audioController = getComponent<AudioController>();
}

void SceneController::onEnable() {
    sceneLoadedToken_ = world().sceneLoaded.add(
        [this](engine::Scene& scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
}

void SceneController::onDisable() {
    world().sceneLoaded.remove(sceneLoadedToken_);
    sceneLoadedToken_ = 0;
}

void SceneController::start() {
    auto* active = world().activeScene();
    // The scene with build index 0 is already loaded, so its hand-over is started by hand, without
    // a transition.
    if (active && active->buildIndex() == 0) {
        OnSceneLoaded(*active, engine::LoadSceneMode::Single);
        return;
    }
    auto loaded = world().loadedScenes();
    // Started from another scene, the first loaded one is opened again through a transition, so
    // that it gets a regular hand-over. The persistent scene and unnamed scenes are left alone.
    if (!loaded.empty() && loaded.front() != &world().persistentScene() && !loaded.front()->name().empty())
        ChangeScene(loaded.front()->name());
}

BaseGameScene* SceneController::CurrentGameScene() const {
    return currentGameScene.get();
}

std::optional<std::string> SceneController::GetLastSceneName() const {
    if (sceneStack.empty())
        return std::nullopt;
    return sceneStack.back().sceneName;
}

void SceneController::DestroyLastScene() {
    if (!sceneStack.empty())
        sceneStack.pop_back();
}

bool SceneController::StartTransition(const std::string& sceneName, float duration, engine::Color color) {
    return Transition::LoadLevel(sceneName, duration, color, audioController.get());
}

void SceneController::PushScene(const std::string& sceneName, const std::string& data, float duration,
                                engine::Color color) {
    // Checked before anything is stored: a refusal by LoadLevel further down would come after the
    // stack and data had changed.
    if (Transition::IsRunning()) {
        MyClasses::OstrineDebug::LogError("OSR", "push of " + sceneName + " refused: a transition is running");
        return;
    }
    auto* active = world().activeScene();
    // The entry takes the old data, so it must be made before the next line overwrites it. In
    // scene A with data "x", pushing B with "y" stores {A, "x"}; the later pop loads A and hands
    // it "x".
    sceneStack.push_back({active ? active->name() : std::string(), currentSceneData});
    currentSceneData = data;
    StartTransition(sceneName, duration, color);
}

void SceneController::ChangeScene(const std::string& sceneName, const std::string& data) {
    if (Transition::IsRunning()) {
        MyClasses::OstrineDebug::LogError("OSR", "change to " + sceneName + " refused: a transition is running");
        return;
    }
    currentSceneData = data;
    StartTransition(sceneName, kDefaultDuration, engine::Color::black());
}

void SceneController::PopScene() {
    if (sceneStack.empty())
        return;
    if (Transition::IsRunning()) {
        MyClasses::OstrineDebug::LogError("OSR", "pop refused: a transition is running");
        return;
    }
    // A copy, because pop_back destroys the entry while its name and data are still needed.
    SceneStackItem top = sceneStack.back();
    sceneStack.pop_back();
    currentSceneData = top.sceneData;
    StartTransition(top.sceneName, kDefaultDuration, engine::Color::black());
}

void SceneController::OnSceneLoaded(engine::Scene& /*scene*/, engine::LoadSceneMode /*mode*/) {
    try {
        // One hand-over at a time: a later load hands over its own scene, and the input an earlier one
        // had blocked comes back first.
        stopRoutine("HandOver");
        // A stopped HandOver never reaches its own re-enabling step, so that is done here.
        if (auto* blocked = blockedModule_.get())
            blocked->setEnabled(true);
        blockedModule_.reset();
        startRoutine("HandOver", HandOver());
    } catch (const std::exception& e) {
        MyClasses::OstrineDebug::LogError("OSR", std::string("hand-over not started: ") + e.what());
    }
}

engine::StandaloneInputModule& SceneController::FindInputModule() {
    auto* eventSystem = world().findObjectOfType<engine::EventSystem>();
    auto* module = world().findObjectOfType<engine::StandaloneInputModule>();
    // Either part may be missing from the scene. A new input module goes on the event system's
    // object, so the system has to exist first.
    if (!eventSystem) {
        auto& object = engine::SceneObject::create("EventSystem");
        eventSystem = &object.addComponent<EventSystemV2>();
    }
    if (!module)
        module = &eventSystem->object().addComponent<engine::StandaloneInputModule>();
    return *module;
}

BaseGameScene* SceneController::FindSceneController() const {
    if (auto* active = world().activeScene()) {
        for (auto* root : active->rootObjects()) {
            if (root->compareTag("Canvas")) {
                // The first root tagged "Canvas" is switched on even if it carries no controller;
                // the search then falls back to the whole world.
                root->setActive(true);
                if (auto* controller = root->getComponent<BaseGameScene>())
                    return controller;
                break;
            }
        }
    }
    return world().findObjectOfType<BaseGameScene>();
}

engine::Routine SceneController::HandOver() {
    // Held as a Ref because the module can be destroyed during the wait; it then reads as null and
    // is skipped at the end.
    engine::Ref<engine::StandaloneInputModule> module(&FindInputModule());
    module->setEnabled(false);
    blockedModule_ = module;
    co_await engine::waitSeconds(kInputBlockSeconds);
    // From here the routine runs to its end without waiting, and it enables the module itself.
    blockedModule_.reset();

    currentGameScene = FindSceneController();
    auto* controller = currentGameScene.get();
    MyClasses::OstrineDebug::Log("curentGameScene loaded " +
                      (controller ? controller->object().name() : std::string("null")));
    if (controller) {
        controller->OnLoaded(currentSceneData);
        controller->OnBecomeForeground();
    }
    if (auto* m = module.get())
        m->setEnabled(true);
}

}  // namespace app
