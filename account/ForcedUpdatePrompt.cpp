/*
 * Shows the dialog that asks the player to get a new version, and opens the stored address of that
 * version. The routine waits until a game scene is in front, builds the localised texts and then
 * keeps trying until a dialog opens. The dialog's handlers call back into the scene.
 * ForceUpdateNewVerion reads the address from the preferences and opens it only when
 * IsOpenableUpdateAddress accepts it.
 */
#include "account/ForcedUpdatePrompt.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "app/BaseGameScene.h"
#include "app/DialogConfirmation.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "app/ISceneController.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/OstrineDebug.h"
#include "toolkit/TextFormat.h"

namespace account {

using MyClasses::OstrineDebug;

namespace {

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        // tolower is undefined for negative values other than EOF, so both characters go through
        // unsigned char first.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

bool ForcedUpdatePrompt::IsOpenableUpdateAddress(const std::string& url) {
    static constexpr std::string_view kSchemes[] = {"http://", "https://", "market://"};
    for (std::string_view scheme : kSchemes) {
        if (!StartsWithNoCase(url, scheme))
            continue;
        if (url.size() == scheme.size())
            return false;
        // A space, a control character or DEL refuses the address. Without the unsigned cast,
        // bytes from 0x80 up could be negative and would fall under the 0x20 test.
        return std::none_of(url.begin(), url.end(), [](char c) {
            auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7F;
        });
    }
    return false;
}

engine::Routine ForcedUpdatePrompt::ShowDialogUpdateNewVersion(app::BaseGameScene& target) {
    // The scene can be destroyed during the waits below, so the routine holds a Ref and tests it
    // after waiting instead of using target again.
    engine::Ref<app::BaseGameScene> scene(&target);
    target.isCallingShowDialogUpdate = true;
    MyClasses::OstrineDebug::Log("ShowDialogUpdateNewVersion !!!");
    while (scene && (!scene->SceneController() || !scene->SceneController()->CurrentGameScene()))
        co_await engine::waitSeconds(app::BaseGameScene::kRetryDelay);
    if (!scene)
        co_return;

    using MyClasses::MyLocalizationManager;
    const std::string& productName = engine::World::current().application().info().productName;
    std::string title = MyLocalizationManager::LoadKey("_FORCED_UPDATE_HEADER");
    std::string content =
        MyClasses::FormatText(MyLocalizationManager::LoadKey("_FORCED_UPDATE_BODY"), {"\n" + productName});
    std::string button = MyLocalizationManager::LoadKey("_FORCED_UPDATE_BUTTON");

    app::DialogConfirmation* prompt = nullptr;
    // A try fails while the manager, its dialog opener or the dialog is missing. The loop ends
    // when a dialog opens or the scene is gone.
    while (scene) {
        app::GameManager* manager = scene->GameManager();
        if (manager && manager->DIALOG_OPENER())
            prompt = manager->Dialogs().OpenConfirmation({.title = title,
                                                          .content = content,
                                                          .contentAnchor = engine::TextAnchor::UpperCenter,
                                                          .logFailures = true});
        if (prompt)
            break;
        co_await engine::waitSeconds(app::BaseGameScene::kRetryDelay);
    }
    if (!scene || !prompt)
        co_return;

    scene->dialogForceUpdateNewVersion = prompt;
    prompt->SetCanBeClosedByPhysicalBackBtn(false);
    if (engine::Text* caption = prompt->txtPositiveButton.get())
        caption->setText(button);
    // The dialog can call this after the routine has ended, so the handler captures its own Ref
    // and does nothing once the scene is gone.
    prompt->confirmAction = [scene](const std::string& url) {
        if (app::BaseGameScene* s = scene.get())
            s->ForceUpdateNewVerion(url);
    };
    prompt->closeAction = [scene](const std::string& msg) {
        if (app::BaseGameScene* s = scene.get())
            s->CloseUpdateDialogCallBack(msg);
    };
}

void ForcedUpdatePrompt::ForceUpdateNewVerion(app::BaseGameScene& scene) {
    auto& world = scene.world();
    std::string address = world.prefs().getString(app::GameConfigs::KEY_URL_NEW_VERSION, "");
    if (address.empty())
        return;
    if (!IsOpenableUpdateAddress(address)) {
        MyClasses::OstrineDebug::LogError("ForceUpdateNewVerion: not opening the new-version address " +
                                          address);
        return;
    }
    world.application().openURL(address);
}

}  // namespace account
