/*
 * Gives a scene one shared component that knows its game manager, and uses it to keep the main
 * menu's leaderboard button in step with the user's age.
 */
#include "menus/GameSceneComponent.h"

#include "account/AccountManager.h"
#include "app/BaseGameScene.h"
#include "app/GameManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "menus/MainMenuScene.h"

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
    // Registering the new component with the scene lets the lookup above find it, so a second call
    // returns the same one.
    scene.SetGameSceneComponent(&made);
    return made;
}

void GameSceneComponent::UpdateLeaderboardButton() {
    auto* menu = dynamic_cast<MainMenuScene*>(curGameScene.get());
    if (!menu || !menu->btnHighScore)
        return;
    auto* accounts = account::AccountManager::Instance();
    // Without an account manager the user counts as not under age.
    menu->btnHighScore->setInteractable(!(accounts && accounts->IsUnderAge()));
}

}  // namespace menus
