/*
 * Enters the app's component types in the engine's ComponentTypes table, under the string names by
 * which templates create them. RegisterAppComponentTypes is the way in: it first defines the plain
 * types on the spot, then calls the registration function of each type that describes itself. A
 * type's entry can also bind fields, which lets a template set those members.
 */
#include "app/AppComponentTypes.h"

#include "account/AccountManager.h"
#include "account/CloudSaveManager.h"
#include "account/FacebookManager.h"
#include "account/SaveManager.h"
#include "account/ServicesManager.h"
#include "app/AudioController.h"
#include "app/CustomGlow.h"
#include "app/DelegateHandler.h"
#include "app/DialogOpener.h"
#include "app/EventManager.h"
#include "app/GameLogo_AutoSetNativeSize.h"
#include "app/GameManager.h"
#include "app/LoadingEffect.h"
#include "app/LoadingScene.h"
#include "app/LocalizedText.h"
#include "app/LogoVantor.h"
#include "app/NetworkManager.h"
#include "app/SceneBacker.h"
#include "app/SceneController.h"
#include "app/SceneOpener.h"
#include "app/SplashScene.h"
#include "app/WidthCheat.h"
#include "backend/OstrineSDK.h"
#include "consent/AgeGateScene.h"
#include "engagement/DialogSubscribeNews.h"
#include "engagement/ads/AdsManager.h"
#include "engagement/analytics/AnalyticsManager.h"
#include "engagement/notifications/FirebaseManager.h"
#include "engagement/notifications/PushNotificationManager.h"
#include "engagement/web/WebviewManager.h"
#include "engine/ui/ComponentTypes.h"
#include "input/GameInputController.h"
#include "menus/MainMenuScene.h"
#include "play/PlayGameScene.h"

namespace app {

namespace {

// The managers of the app core and the other behaviours that templates only need to create.
void registerPlainTypes() {
    using engine::ComponentTypes;
    // The string is the key, not the C++ name: the namespace is left out, so
    // account::AccountManager is plain "AccountManager". Renaming a class leaves its templates
    // working as long as the string stays the same, and two classes that share a short name would
    // need different strings.
    ComponentTypes::define<NetworkManager>("NetworkManager");
    ComponentTypes::define<GameManager>("GameManager");
    ComponentTypes::define<SceneController>("SceneController")
        .field("audioController", &SceneController::audioController);
    // A template may set its own fade time in place of the default 0.3 seconds. A change of music
    // uses it twice, down and up, so the default makes a change last 0.6 seconds.
    ComponentTypes::define<AudioController>("AudioController").field("fadeTime", &AudioController::fadeTime);
    ComponentTypes::define<EventManager>("EventManager");
    ComponentTypes::define<DelegateHandler>("DelegateHandler");
    ComponentTypes::define<WidthCheat>("WidthCheat");
    // Entries without fields let a template create the component but set nothing on it, so its
    // members begin with their C++ initialisers; ServicesManager, for example, starts with mNumRow
    // at 20.
    ComponentTypes::define<account::AccountManager>("AccountManager");
    ComponentTypes::define<account::ServicesManager>("ServicesManager");
    ComponentTypes::define<account::SaveManager>("SaveManager");
    ComponentTypes::define<account::CloudSaveManager>("CloudSaveManager");
    ComponentTypes::define<account::FacebookManager>("FacebookManager");
    ComponentTypes::define<Brenwick::OstrineSDK>("OstrineSDK");
    ComponentTypes::define<engagement::AdsManager>("AdsManager");
    ComponentTypes::define<engagement::AnalyticsManager>("AnalyticsManager");
    ComponentTypes::define<engagement::FirebaseManager>("FirebaseManager");
    ComponentTypes::define<engagement::PushNotificationManager>("PushNotificationManager");
    ComponentTypes::define<engagement::WebviewManager>("WebviewManager");
    ComponentTypes::define<input::GameInputController>("GameInputController")
        .field("isEnableUpdate", &input::GameInputController::isEnableUpdate);
}

}  // namespace

void RegisterAppComponentTypes() {
    registerPlainTypes();
    RegisterDialogTemplateTypes();
    // From here on the types register themselves, as BaseGameDialog does with its fields and
    // button methods. Nothing finds such types by itself: a new one needs its own call in this
    // list.
    SceneOpener::RegisterTemplateType();
    SceneBacker::RegisterTemplateType();
    LogoVantor::RegisterTemplateType();
    SplashScene::RegisterTemplateType();
    LoadingScene::RegisterTemplateType();
    LoadingEffect::RegisterTemplateType();
    CustomGlow::RegisterTemplateType();
    GameLogo_AutoSetNativeSize::RegisterTemplateType();
    LocalizedText::RegisterTemplateType();
    menus::MainMenuScene::RegisterTemplateType();
    consent::AgeGateScene::RegisterTemplateType();
    play::PlayGameScene::RegisterTemplateType();
    engagement::DialogSubscribeNews::RegisterTemplateType();
}

}  // namespace app
