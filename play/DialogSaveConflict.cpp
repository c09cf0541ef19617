/*
 * Registers the save conflict dialog for templates, with the base dialog's entries inherited.
 */
#include "play/DialogSaveConflict.h"

#include "engine/ui/ComponentTypes.h"

namespace play {

void DialogSaveConflict::RegisterTemplateType() {
    engine::ComponentTypes::define<DialogSaveConflict>("DialogSaveConflict").inherits<app::BaseGameDialog>();
}

}  // namespace play
