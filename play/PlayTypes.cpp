#include "play/PlayTypes.h"

#include "play/DialogPause.h"
#include "play/DialogRewind.h"
#include "play/DialogSaveLoad.h"
#include "play/PlayGameScene.h"
#include "play/TutorialFlow.h"

namespace play {

void RegisterPlayTypes() {
    PlayGameScene::RegisterTemplateType();
    DialogPause::RegisterTemplateType();
    DialogRewind::RegisterTemplateType();
    DialogSaveLoad::RegisterTemplateType();
    TutorialFlow::RegisterTemplateType();
}

}  // namespace play
