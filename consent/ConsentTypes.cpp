#include "consent/ConsentTypes.h"

#include "consent/AgeGateScene.h"

namespace consent {

void RegisterConsentTypes() {
    AgeGateScene::RegisterTemplateType();
}

}  // namespace consent
