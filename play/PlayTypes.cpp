#include "play/PlayTypes.h"

#include "play/PlayGameScene.h"

namespace play {

void RegisterPlayTypes() {
    PlayGameScene::RegisterTemplateType();
}

}  // namespace play
