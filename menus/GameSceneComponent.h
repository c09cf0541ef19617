#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace app {
class BaseGameScene;
class GameManager;
}  // namespace app

namespace menus {

// A scene's shared widget object: made by the scenes that have one in their first frame and kept by the
// scene (BaseGameScene::GameSceneComponent); it knows the scene and the app core's game manager.
class GameSceneComponent : public engine::Component {
  public:
    // Takes the scene's game manager, or the app core's when the scene has none.
    explicit GameSceneComponent(app::BaseGameScene& scene);

    // The scene's own, made when it has none yet.
    static GameSceneComponent& EnsureFor(app::BaseGameScene& scene);

    // On the main menu: its leaderboard button is interactable exactly when the user is not under age.
    void UpdateLeaderboardButton();

    engine::Ref<app::BaseGameScene> curGameScene;
    engine::Ref<app::GameManager> gameManager;
};

}  // namespace menus
