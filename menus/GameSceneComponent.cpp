#include "menus/GameSceneComponent.h"

#include "app/BaseGameScene.h"
#include "app/GameManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace menus {

GameSceneComponent::GameSceneComponent(app::BaseGameScene& scene) : curGameScene(&scene) {
    gameManager = scene.GameManager();
    if (!gameManager)
        if (auto* core = scene.world().find("GameCore(Clone)"))
            gameManager = core->getComponent<app::GameManager>();
}

GameSceneComponent& GameSceneComponent::EnsureFor(app::BaseGameScene& scene) {
    if (auto* own = scene.GameSceneComponent<GameSceneComponent>())
        return *own;
    auto& made = scene.object().addComponent<GameSceneComponent>(scene);
    scene.SetGameSceneComponent(&made);
    return made;
}

}  // namespace menus
