/*
 * Publishes the sprite holder before asking the loader to fill it, since LoadSplash finds it
 * through Instance.
 */
#include "toolkit/MyImageController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "toolkit/MyImageLoader.h"

namespace MyClasses {

void MyImageController::awake() {
    run().m_Instance = this;
    engine::dontDestroyOnLoad(object());
    if (auto* loader = getComponent<MyImageLoader>())
        loader->LoadSplash();
}

}  // namespace MyClasses
