#include "play/PlayGameScene.h"

#include "app/GameManager.h"
#include "app/SceneOpener.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "input/GameInputController.h"

namespace play {

void PlayGameScene::inject(engine::Container& container) {
    BaseGameScene::inject(container);
    inputController_ = container.tryResolve<input::GameInputController>();
}

void PlayGameScene::start() {
    if (auto* manager = GameManager())
        manager->SetPlayGameScene(this);
    if (auto* input = inputController_.get()) {
        input->setEnabled(true);
        input->isEnableUpdate = true;
    }
}

void PlayGameScene::OnBackToMenuClicked() {
    if (auto* opener = world().findObjectOfType<app::SceneOpener>())
        opener->OpenScene(kMainMenuScene);
}

void PlayGameScene::RegisterTemplateType() {
    engine::ComponentTypes::define<PlayGameScene>("PlayGameScene")
        .inherits<BaseGameScene>()
        .method("OnBackToMenuClicked", &PlayGameScene::OnBackToMenuClicked);
}

}  // namespace play
