#pragma once

#include <string>

namespace app {

// A scene left by a push, with the data it had been opened with.
struct SceneStackItem {
    std::string sceneName;
    std::string sceneData;
};

}  // namespace app
