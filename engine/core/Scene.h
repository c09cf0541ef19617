#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

enum class LoadSceneMode { Single, Additive };

class Scene {
  public:
    const std::string& name() const { return name_; }
    // Position in the registration order of the world's scenes; -1 for scenes made by code.
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    std::vector<SceneObject*> rootObjects() const;
    size_t rootCount() const { return roots_.size(); }

  private:
    friend class World;
    friend class SceneObject;
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    std::vector<std::shared_ptr<SceneObject>> roots_;
};

// A scene loading in the background. Progress rises to 0.9 and stays there until activation is
// allowed; the scene then activates on the next frame, progress becomes 1 and the load is done.
class AsyncLoad {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return sceneName_; }

  private:
    friend class World;
    std::string sceneName_;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    float progress_ = 0;
    bool done_ = false;
};

}  // namespace engine
