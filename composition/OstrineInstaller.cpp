#include "composition/OstrineInstaller.h"

#include "account/AccountTypes.h"
#include "app/CoreBindings.h"
#include "app/FrameTypes.h"
#include "backend/BackendTypes.h"
#include "consent/ConsentTypes.h"
#include "engagement/EngagementTypes.h"
#include "engine/core/Container.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Templates.h"
#include "input/runtime/InputTypes.h"

namespace composition {

using namespace app;

namespace {
// Without its core managers the app cannot run: the start ends with an error instead of scenes that
// look for managers that are not there.
void cannotStart(engine::World& world, const std::string& reason) {
    engine::Log::error("the app cannot start: " + reason);
    world.application().quitWithError(OstrineInstaller::kStartFailedExitCode);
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
        cannotStart(world, "the app core template " + gameCore + " does not build");
        return;
    }
    core->setName(kCoreName);

    CoreBindings bindings(container, *core);
    BindFrameManagers(bindings);
    input::BindInputManagers(bindings);
    consent::BindConsentManagers(bindings);
    Brenwick::BindBackendManagers(bindings);
    account::BindAccountManagers(bindings);
    engagement::BindEngagementManagers(bindings);
    if (!bindings.missing().empty())
        cannotStart(world, "the app core template " + gameCore + " has no " + bindings.missing());
}

}  // namespace composition
