/*
 * Explains to the user why location is wanted, asks for the permission and handles the answer. The
 * steps go through the scene: the notice's OK calls the scene's ShowNativeRequestLocationDialog,
 * and the permission callback calls its OnPermissionResponded. The flow itself holds one listener
 * token, where 0 means not listening. The answer sets the stored ask-again flag and then moves the
 * splash scene on, if there is one.
 */
#include "consent/LocationAccessFlow.h"

#include "app/AppServices.h"
#include "app/BaseGameScene.h"
#include "app/DialogConfirmation.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "consent/AndroidPermissionGranter.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/TextFormat.h"

namespace consent {

using MyClasses::MyLocalizationManager;

engine::Routine LocationAccessFlow::ShowDialogLocationAccessDeclaration(app::BaseGameScene& scene) {
    scene.isCallingLocationDeclaration = true;
    auto& world = engine::World::current();
    std::string content = MyClasses::FormatText(MyLocalizationManager::LoadKey("_LOCATION_DECLARATION"),
                                                {world.application().info().productName});
    // The scene may be destroyed while the routine waits, so it is looked up again through this
    // reference after each wait and the raw parameter is not used past that point.
    engine::Ref<app::BaseGameScene> self(scene);
    auto requestPermission = engine::bindRef(&scene, &app::BaseGameScene::ShowNativeRequestLocationDialog);

    app::DialogConfirmation* notice = nullptr;
    // Tries until the game manager has a dialog opener and the notice really opens, pausing
    // kRetryDelay between tries.
    while (true) {
        app::BaseGameScene* s = self.get();
        if (!s)
            co_return;
        app::GameManager* manager = s->GameManager();
        if (manager && manager->DIALOG_OPENER())
            notice = manager->Dialogs().OpenConfirmation(
                {.content = content, .onConfirm = requestPermission, .showHeader = false});
        if (notice)
            break;
        co_await engine::waitSeconds(app::BaseGameScene::kRetryDelay);
    }
    if (app::BaseGameScene* s = self.get())
        s->dialogLocationDeclaration = notice;
    // Closing the notice with the back key would skip the OK that starts the permission request.
    notice->SetCanBeClosedByPhysicalBackBtn(false);
    if (engine::Text* caption = notice->txtPositiveButton.get())
        caption->setText(MyLocalizationManager::LoadKey("_DIALOG_BUTTON_OK"));
}

void LocationAccessFlow::ShowNativeRequestLocationDialog(app::BaseGameScene& scene, const std::string&) {
    auto& callback = AndroidPermissionGranter::PermissionRequestCallback();
    // Drops the listener of an earlier request that got no answer; otherwise one answer would be
    // handled twice.
    if (listening_)
        callback.remove(listening_);
    // Listen first, then ask, so that an answer given straight away is not missed.
    listening_ = callback.add(engine::bindRef(&scene, &app::BaseGameScene::OnPermissionResponded));
    AndroidPermissionGranter::GrantPermission(AndroidPermissionGranter::Permission::ACCESS_COARSE_LOCATION);
}

void LocationAccessFlow::OnPermissionResponded(app::BaseGameScene& scene, const std::string& message) {
    if (listening_) {
        AndroidPermissionGranter::PermissionRequestCallback().remove(listening_);
        listening_ = 0;
    }
    auto& prefs = engine::World::current().prefs();
    app::GameManager* manager = scene.GameManager();
    app::IStartupScene* splash = manager ? manager->SplashScene() : nullptr;
    if (message == AndroidPermissionGranter::PERMISSION_GRANTED ||
        message == AndroidPermissionGranter::PERMISSION_DENIED) {
        // 1 means ask again: a plain denial stores 1, a grant stores 0. Either way the splash goes
        // on to the main menu.
        prefs.setInt(app::GameConfigs::KEY_SHOULD_ASK_FOR_LOCATION_PERMISSION,
                     message == AndroidPermissionGranter::PERMISSION_GRANTED ? 0 : 1);
        if (splash)
            splash->ContinueToMainMenu("");
    } else if (message == AndroidPermissionGranter::PERMISSION_DENIED_NEVER_ASK_AGAIN) {
        // Asking again is pointless after this answer, so the flag is cleared and the splash shows
        // the way through the settings instead.
        prefs.setInt(app::GameConfigs::KEY_SHOULD_ASK_FOR_LOCATION_PERMISSION, 0);
        if (splash)
            splash->ShowLocationSettingsInstruction();
    }
}

}  // namespace consent
