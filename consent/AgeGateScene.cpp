#include "consent/AgeGateScene.h"

#include "engine/ui/ComponentTypes.h"

namespace consent {

void AgeGateScene::RegisterTemplateType() {
    engine::ComponentTypes::define<AgeGateScene>("AgeGateScene").inherits<BaseGameScene>();
}

}  // namespace consent
