#include "app/OstrineInstaller.h"

#include "account/AccountManager.h"
#include "account/CloudSaveManager.h"
#include "account/FacebookManager.h"
#include "account/SaveManager.h"
#include "app/AudioController.h"
#include "app/GameManager.h"
#include "app/ISceneController.h"
#include "app/NetworkManager.h"
#include "app/OstrineDebug.h"
#include "app/SceneController.h"
#include "backend/OstrineSDK.h"
#include "engagement/ads/AdsManager.h"
#include "engagement/analytics/AnalyticsManager.h"
#include "engagement/notifications/PushNotificationManager.h"
#include "engagement/web/WebviewManager.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "engine/ui/Templates.h"
#include "input/GameInputController.h"

namespace app {

namespace {

template <class Asked, class Component = Asked>
void bindComponent(engine::Container& container, engine::SceneObject& core, const char* name) {
    if (auto* component = core.getComponent<Component>())
        container.bind<Asked>(*component);
    else
        OstrineDebug::LogError("OSR", std::string("the app core has no ") + name);
}

}  // namespace

void OstrineInstaller::InstallBindings(engine::Container& container) const {
    auto& world = engine::World::current();
    // One batch: the core's components are injected and woken once every binding exists.
    engine::World::BuildScope scope(world, true);
    engine::InstantiateOptions options;
    options.inject = true;
    auto* core = engine::Templates::of(world).instantiate(gameCore, nullptr, options);
    if (!core) {
        OstrineDebug::LogError("OSR", "the app core template " + gameCore + " does not build");
        return;
    }
    core->setName(kCoreName);

    bindComponent<NetworkManager>(container, *core, "NetworkManager");
    bindComponent<account::AccountManager>(container, *core, "AccountManager");
    bindComponent<GameManager>(container, *core, "GameManager");
    bindComponent<ISceneController, SceneController>(container, *core, "SceneController");
    bindComponent<AudioController>(container, *core, "AudioController");
    bindComponent<engagement::AdsManager>(container, *core, "AdsManager");
    bindComponent<engagement::AnalyticsManager>(container, *core, "AnalyticsManager");
    bindComponent<input::GameInputController>(container, *core, "GameInputController");
    bindComponent<Brenwick::OstrineSDK>(container, *core, "OstrineSDK");
    bindComponent<account::SaveManager>(container, *core, "SaveManager");
    bindComponent<account::CloudSaveManager>(container, *core, "CloudSaveManager");
    bindComponent<account::FacebookManager>(container, *core, "FacebookManager");
    bindComponent<engagement::WebviewManager>(container, *core, "WebviewManager");
    bindComponent<engagement::PushNotificationManager>(container, *core, "PushNotificationManager");

    if (auto* input = core->getComponent<input::GameInputController>())
        input->setEnabled(false);
}

}  // namespace app
