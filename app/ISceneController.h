#pragma once

#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace app {

class BaseGameScene;

// How every part of the app opens scenes by name: with a push (remembered, so that a pop comes back) or a
// change, through a fade to a colour and back. The new scene's controller receives the data string one
// second after its load, while the UI takes no input.
class ISceneController {
  public:
    static constexpr float kDefaultDuration = 0.5f;

    virtual ~ISceneController() = default;

    // The controller of the scene handed over last (nullptr before the first hand-over, or when it is gone).
    virtual BaseGameScene* CurrentGameScene() const = 0;
    // The name at the top of the stack; none when the stack is empty.
    virtual std::optional<std::string> GetLastSceneName() const = 0;
    // Drops the top of the stack without going there.
    virtual void DestroyLastScene() = 0;

    virtual void PushScene(const std::string& sceneName, const std::string& data, float duration,
                           engine::Color color) = 0;
    void PushScene(const std::string& sceneName) {
        PushScene(sceneName, std::string(), kDefaultDuration, engine::Color::black());
    }
    void PushScene(const std::string& sceneName, float duration) {
        PushScene(sceneName, std::string(), duration, engine::Color::black());
    }
    void PushScene(const std::string& sceneName, const std::string& data) {
        PushScene(sceneName, data, kDefaultDuration, engine::Color::black());
    }

    virtual void ChangeScene(const std::string& sceneName, const std::string& data) = 0;
    void ChangeScene(const std::string& sceneName) { ChangeScene(sceneName, std::string()); }

    // Back to the scene at the top of the stack; nothing when it is empty.
    virtual void PopScene() = 0;
};

}  // namespace app
