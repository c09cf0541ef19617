/*
 * Enters the frame's classes in two registries: the component table, by name and with selected
 * fields, and the bindings of the app core. The four managers stand in both under the same names.
 * Types that bring their own registration function are called for it, and the others are defined
 * here directly.
 */
#include "app/FrameTypes.h"

#include "app/AudioController.h"
#include "app/CoreBindings.h"
#include "app/CustomGlow.h"
#include "app/DelegateHandler.h"
#include "app/DialogOpener.h"
#include "app/EventManager.h"
#include "app/EventSystemV2.h"
#include "app/GameLogo_AutoSetNativeSize.h"
#include "app/GameManager.h"
#include "app/ISceneController.h"
#include "app/LoadingEffect.h"
#include "app/LoadingScene.h"
#include "app/LocalizedText.h"
#include "app/Logo.h"
#include "app/LogoVantor.h"
#include "app/NetworkManager.h"
#include "app/SceneBacker.h"
#include "app/SceneController.h"
#include "app/SceneOpener.h"
#include "app/WidthCheat.h"
#include "engine/ui/ComponentTypes.h"

namespace app {

void RegisterFrameTypes() {
    using engine::ComponentTypes;
    ComponentTypes::define<NetworkManager>("NetworkManager");
    ComponentTypes::define<GameManager>("GameManager");
    ComponentTypes::define<SceneController>("SceneController")
        .field("audioController", &SceneController::audioController);
    // The string is the field's registered name and is independent of the C++ member, so renaming
    // the member does not rename the field.
    ComponentTypes::define<AudioController>("AudioController").field("fadeTime", &AudioController::fadeTime);
    ComponentTypes::define<EventManager>("EventManager");
    // The one entry here that tells the registry its base class.
    ComponentTypes::define<EventSystemV2>("EventSystemV2").inherits<engine::EventSystem>();
    ComponentTypes::define<DelegateHandler>("DelegateHandler");
    ComponentTypes::define<WidthCheat>("WidthCheat");
    // Also covers DialogOpener, which is therefore not defined in this list.
    RegisterDialogTemplateTypes();
    SceneOpener::RegisterTemplateType();
    SceneBacker::RegisterTemplateType();
    LogoVantor::RegisterTemplateType();
    Logo::RegisterTemplateType();
    LoadingScene::RegisterTemplateType();
    LoadingEffect::RegisterTemplateType();
    CustomGlow::RegisterTemplateType();
    GameLogo_AutoSetNativeSize::RegisterTemplateType();
    LocalizedText::RegisterTemplateType();
}

void BindFrameManagers(CoreBindings& bindings) {
    bindings.bind<NetworkManager>("NetworkManager");
    bindings.bind<GameManager>("GameManager");
    // Bound under its interface, unlike the other three, with SceneController as the class behind
    // it.
    bindings.bind<ISceneController, SceneController>("SceneController");
    bindings.bind<AudioController>("AudioController");
}

}  // namespace app
