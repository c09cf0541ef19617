/*
 * Builds the app core from its template and binds the managers found on it in the container, so
 * that the rest of the app can ask for them by type. The binding helper collects the names of
 * managers that are not there. A core that does not build, or that lacks a manager, ends the start
 * with an error and an exit code.
 */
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
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Templates.h"
#include "input/GameInputController.h"

namespace app {

namespace {

// Asked is the type others request and Component the one looked for on the core; they differ when
// a manager is bound under its interface. A component that is not found adds its name to missing,
// with a comma between names, as in "GameManager, SaveManager".
template <class Asked, class Component = Asked>
void bindComponent(engine::Container& container, engine::SceneObject& core, const char* name,
                   std::string& missing) {
    if (auto* component = core.getComponent<Component>())
        container.bind<Asked>(*component);
    else
        missing += (missing.empty() ? "" : ", ") + std::string(name);
}

// Without its core managers the app cannot run: the start ends with an error instead of scenes that
// look for managers that are not there.
void cannotStart(engine::World& world, const std::string& reason) {
    engine::Log::error("the app cannot start: " + reason);
    OstrineDebug::LogError("OSR", reason);
    world.application().quitWithError(OstrineInstaller::kStartFailedExitCode);
}

}  // namespace

void OstrineInstaller::InstallBindings(engine::Container& container) const {
    auto& world = engine::World::current();
    // One batch: the core's components are injected and woken once every binding exists.
    engine::World::BuildScope scope(world, true);
    engine::InstantiateOptions options;
    // Asks for the new components to have their dependencies injected; the open build scope holds
    // that back until the bindings below are made.
    options.inject = true;
    auto* core = engine::Templates::of(world).instantiate(gameCore, nullptr, options);
    // Without a core there is nothing to bind, so the method ends here.
    if (!core) {
        cannotStart(world, "the app core template " + gameCore + " does not build");
        return;
    }
    core->setName(kCoreName);

    // Filled by the calls below, which go on after a gap, so one error can name every absent
    // manager.
    std::string missing;
    bindComponent<NetworkManager>(container, *core, "NetworkManager", missing);
    bindComponent<account::AccountManager>(container, *core, "AccountManager", missing);
    bindComponent<GameManager>(container, *core, "GameManager", missing);
    // Bound under the interface, so code that opens scenes does not depend on the concrete
    // controller.
    bindComponent<ISceneController, SceneController>(container, *core, "SceneController", missing);
    bindComponent<AudioController>(container, *core, "AudioController", missing);
    bindComponent<engagement::AdsManager>(container, *core, "AdsManager", missing);
    bindComponent<engagement::AnalyticsManager>(container, *core, "AnalyticsManager", missing);
    bindComponent<input::GameInputController>(container, *core, "GameInputController", missing);
    bindComponent<Brenwick::OstrineSDK>(container, *core, "OstrineSDK", missing);
    bindComponent<account::SaveManager>(container, *core, "SaveManager", missing);
    bindComponent<account::CloudSaveManager>(container, *core, "CloudSaveManager", missing);
    bindComponent<account::FacebookManager>(container, *core, "FacebookManager", missing);
    bindComponent<engagement::WebviewManager>(container, *core, "WebviewManager", missing);
    bindComponent<engagement::PushNotificationManager>(container, *core, "PushNotificationManager", missing);

    // Switched off while the build scope is still open, so before the core's components are woken;
    // it stays off until other code enables it.
    if (auto* input = core->getComponent<input::GameInputController>())
        input->setEnabled(false);
    // Checked after all the bindings; the managers that were found stay bound even when the start
    // is given up.
    if (!missing.empty())
        cannotStart(world, "the app core template " + gameCore + " has no " + missing);
}

}  // namespace app
