/*
 * Makes MultiplayerManager known to the component registry by name and lets DialogWaitingMult
 * register its own template type.
 */
#include "multiplayer/MultiplayerTypes.h"

#include "engine/ui/ComponentTypes.h"
#include "multiplayer/DialogWaitingMult.h"
#include "multiplayer/MultiplayerManager.h"

namespace multiplayer {

void RegisterMultiplayerTypes() {
    engine::ComponentTypes::define<MultiplayerManager>("MultiplayerManager");
    DialogWaitingMult::RegisterTemplateType();
}

}  // namespace multiplayer
