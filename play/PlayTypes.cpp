/*
 * Registers the play types with the template system in one call by running each class's own
 * RegisterTemplateType in turn, so a new templated play type needs its line here too.
 */
#include "play/PlayTypes.h"

#include "play/ButtonSaveSlot.h"
#include "play/DialogPause.h"
#include "play/DialogRewind.h"
#include "play/DialogSaveConflict.h"
#include "play/DialogSaveLoad.h"
#include "play/PlayGameScene.h"
#include "play/TutorialFlow.h"

namespace play {

void RegisterPlayTypes() {
    PlayGameScene::RegisterTemplateType();
    DialogPause::RegisterTemplateType();
    DialogRewind::RegisterTemplateType();
    DialogSaveLoad::RegisterTemplateType();
    ButtonSaveSlot::RegisterTemplateType();
    DialogSaveConflict::RegisterTemplateType();
    TutorialFlow::RegisterTemplateType();
}

}  // namespace play
