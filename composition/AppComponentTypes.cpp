/*
 * Hands each area of the app its turn to register component types, then registers the splash
 * scene's type directly. The function keeps no state of its own. registerApp calls it before it
 * sets the container's installer and registers the scenes, so the types are known when the core
 * template or a scene is built.
 */
#include "composition/AppComponentTypes.h"

#include "account/AccountTypes.h"
#include "app/FrameTypes.h"
#include "backend/BackendTypes.h"
#include "composition/SplashScene.h"
#include "consent/ConsentTypes.h"
#include "devscreen/DevScreenTypes.h"
#include "emulation/EmulationTypes.h"
#include "engagement/EngagementTypes.h"
#include "input/runtime/InputTypes.h"
#include "menus/MenusTypes.h"
#include "multiplayer/MultiplayerTypes.h"
#include "play/PlayTypes.h"
#include "toolkit/ToolkitTypes.h"

namespace composition {

using namespace app;

void RegisterAppComponentTypes() {
    MyClasses::RegisterToolkitTypes();
    RegisterFrameTypes();
    input::RegisterInputTypes();
    multiplayer::RegisterMultiplayerTypes();
    emulation::RegisterEmulationTypes();
    consent::RegisterConsentTypes();
    Brenwick::RegisterBackendTypes();
    account::RegisterAccountTypes();
    engagement::RegisterEngagementTypes();
    menus::RegisterMenusTypes();
    play::RegisterPlayTypes();
    devscreen::RegisterDevScreenTypes();
    SplashScene::RegisterTemplateType();
}

}  // namespace composition
