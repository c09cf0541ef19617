#pragma once

#include <string>
#include <vector>

#include "app/ISceneController.h"
#include "app/SceneStackItem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"

namespace engine {
class Scene;
class StandaloneInputModule;
enum class LoadSceneMode;
}  // namespace engine

namespace app {

class AudioController;

// The scene controller of the app core. Scenes change through a Transition; a push remembers the scene
// it leaves (with its data) so that a pop comes back to it. After every scene load the hand-over blocks
// the UI's input for one second, then gives the new scene's controller its data (OnLoaded, then
// OnBecomeForeground) and lets input through again. A scene without a controller (the logo and loading
// scenes) only gets its input back.
//
// A change asked for while a transition runs is refused and leaves the stack and the data as they were.
class SceneController : public engine::Behaviour, public ISceneController {
  public:
    static constexpr double kInputBlockSeconds = 1.0;

    using ISceneController::ChangeScene;
    using ISceneController::PushScene;

    // The music player whose fades go with every transition (set in the core's template).
    engine::Ref<AudioController> audioController;

    BaseGameScene* CurrentGameScene() const override;
    std::optional<std::string> GetLastSceneName() const override;
    void DestroyLastScene() override;
    void PushScene(const std::string& sceneName, const std::string& data, float duration,
                   engine::Color color) override;
    void ChangeScene(const std::string& sceneName, const std::string& data) override;
    void PopScene() override;

    const std::vector<SceneStackItem>& SceneStack() const { return sceneStack; }
    const std::string& CurrentSceneData() const { return currentSceneData; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;

  private:
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    engine::Routine HandOver();
    engine::StandaloneInputModule& FindInputModule();
    BaseGameScene* FindSceneController() const;
    bool StartTransition(const std::string& sceneName, float duration, engine::Color color);

    engine::Ref<BaseGameScene> currentGameScene;
    engine::Ref<engine::StandaloneInputModule> blockedModule_;
    std::string currentSceneData;
    std::vector<SceneStackItem> sceneStack;
    engine::Signal<engine::Scene&, engine::LoadSceneMode>::Token sceneLoadedToken_ = 0;
};

}  // namespace app
