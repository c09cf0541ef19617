#include "account/ServicesManager.h"

#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "app/NetworkManager.h"
#include "backend/OstrineSDK.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/OstrineDebug.h"

namespace account {

void ServicesManager::inject(engine::Container& container) {
    sdk_ = container.tryResolve<Brenwick::OstrineSDK>();
}

void ServicesManager::awake() {
    app::RunInstance<ServicesManager>::set(this);
}

void ServicesManager::onDestroy() {
    app::RunInstance<ServicesManager>::clear(this);
}

void ServicesManager::start() {
    if (auto* sdk = sdk_.get())
        sdk->DownloadControllerMappingFromServer();
}

void ServicesManager::CheckForLegalReferenceUpdate() {
    auto* sdk = sdk_.get();
    if (!sdk)
        return;
    sdk->DownloadLegalReferenceFromServer();
    sdk->onLegalReferenceDownloaded = engine::bindRef(this, [](ServicesManager& manager, const std::string&) {
        if (app::GameConfigs::CountryRefenrenceUpdated())
            manager.DownloadCountryRegulationIndex();
    });
}

void ServicesManager::DownloadCountryRegulationIndex() {
    if (auto* sdk = sdk_.get())
        sdk->DownloadCountryRegulationIndexFromServer();
}

void ServicesManager::CheckForCountryRegulationUpdate() {
    if (app::GameConfigs::CountryRefenrenceUpdated())
        DownloadCountryRegulationIndex();
}

void ServicesManager::SignIn(std::function<void(bool)> callback, bool) {
    MyClasses::OstrineDebug::Log("SERVICES", "no game service on this device: sign-in fails");
    if (callback)
        callback(false);
}

void ServicesManager::SelfSignInCallBack(bool signedIn) {
    if (!signedIn)
        return;
    // A signed-in platform user is never reported here, so no server authorisation code ever comes.
    MyClasses::OstrineDebug::Log("SERVICES", "signed in without a game server to hand the code to");
}

void ServicesManager::ShowRequiredSignIn() {
    auto* games = object().getComponent<app::GameManager>();
    if (!games)
        return;
    auto text = [](const char* key) { return MyClasses::MyLocalizationManager::LoadKey(key); };
    games->Dialogs().OpenYesNo({
        .title = text("_DIALOG_TITLE_SIGN_IN_REQUIRED"),
        .content = text("_DIALOG_CONTENT_SIGN_IN_REQUIRED_ANDROID"),
        .positiveButtonName = text("_DIALOG_BUTTON_SIGN_IN"),
        .negativeButtonName = text("_DIALOG_BUTTON_CANCEL"),
        .onPositive = engine::bindRef(
            this,
            [](ServicesManager& services, const std::string&) {
                services.SignIn(engine::bindRef(&services, &ServicesManager::SelfSignInCallBack), false);
            }),
        .onNegative = [](const std::string&) {},
    });
}

void ServicesManager::isAccessTokenValid(std::function<void(bool)> callback) {
    if (!callback)
        return;
    auto* sdk = sdk_.get();
    auto* network = app::NetworkManager::Instance();
    const bool connected = network && network->IsConnect();
    if (!sdk || sdk->AccessToken().empty() || !connected) {
        callback(false);
        return;
    }
    sdk->isAccessTokenValid(std::move(callback));
}

void ServicesManager::ReportScore(int score, std::function<void(bool)> callback) {
    world().prefs().setInt(kHiScoreKey, score);
    if (callback)
        callback(false);
}

}  // namespace account
