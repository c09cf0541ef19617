/*
 * Makes the consent layer known to the engine and the app: one function defines its component
 * types, the other binds the permission bridge and the location flow.
 */
#include "consent/ConsentTypes.h"

#include "app/CoreBindings.h"
#include "app/ILocationAccessFlow.h"
#include "consent/AgeGateScene.h"
#include "consent/AndroidPermissionGranter.h"
#include "consent/DialogAgeGate.h"
#include "consent/DialogGDPRLegalPrompt.h"
#include "consent/DialogWithdrawConsent.h"
#include "consent/LocationAccessFlow.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"

namespace consent {

void RegisterConsentTypes() {
    AgeGateScene::RegisterTemplateType();
    DialogAgeGate::RegisterTemplateType();
    DialogGDPRLegalPrompt::RegisterTemplateType();
    DialogGDPRMoreInfo::RegisterTemplateType();
    DialogWithdrawConsent::RegisterTemplateType();
    // Defined by name alone, since the bridge offers templates no fields or methods.
    engine::ComponentTypes::define<AndroidPermissionGranter>("AndroidPermissionGranter");
}

// Call it with a world current, because the container and the run state are both taken from that
// world.
void BindConsentManagers(app::CoreBindings& bindings) {
    bindings.bind<AndroidPermissionGranter>("AndroidPermissionGranter");
    // One flow per run, kept with the world.
    engine::World::current().container().bind<app::ILocationAccessFlow>(
        engine::World::current().runState<LocationAccessFlow>());
}

}  // namespace consent
