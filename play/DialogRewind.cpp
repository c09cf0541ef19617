#include "play/DialogRewind.h"

#include "emulation/OstrineManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "play/PlayGameScene.h"

namespace play {

void DialogRewind::Setup(engagement::AdsManager* /*adsManager*/, emulation::OstrineManager* host) {
    host_ = host;
}

void DialogRewind::SetCooldownCircleVisibility(bool visible) {
    cooldownVisible_ = visible;
    if (auto* ring = cooldownCircle.get())
        ring->setActive(visible);
}

void DialogRewind::OnRewindClicked() {
    auto* host = host_.get();
    auto* scene = world().findObjectOfType<PlayGameScene>();
    if (!host || !scene || host->State() != emulation::ConsoleState::Playing)
        return;
    scene->InterruptGame();
    scene->setSkipShowingAdOnResume(true);
    scene->ReturnToGameOnRewind("");
    host->PlayReWindVideo();
}

void DialogRewind::RegisterTemplateType() {
    engine::ComponentTypes::define<DialogRewind>("DialogRewind")
        .field("btnRewind", &DialogRewind::btnRewind)
        .field("cooldownCircle", &DialogRewind::cooldownCircle)
        .method("OnRewindClicked", &DialogRewind::OnRewindClicked);
}

}  // namespace play
