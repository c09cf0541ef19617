#include "app/LoadingScene.h"

#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "toolkit/OstrineDebug.h"
#include "toolkit/TextFormat.h"

namespace app {

void LoadingScene::start() {
    // Pictures and sounds that nothing holds any more are freed as their last holder goes; there is no
    // cache to empty here.
    startRoutine("LoadGame", LoadGame());
}

engine::Routine LoadingScene::LoadGame() {
    auto load = world().loadSceneAsync(kGameScene, engine::LoadSceneMode::Single);
    load->allowSceneActivation = false;
    while (load->progress() < 0.9f && !load->isDone()) {
        MyClasses::OstrineDebug::Log("Progress: " + MyClasses::FormatArg(load->progress()).text());
        co_await engine::nextFrame();
    }
    load->allowSceneActivation = true;
}

void LoadingScene::RegisterTemplateType() {
    engine::ComponentTypes::define<LoadingScene>("LoadingScene");
}

}  // namespace app
