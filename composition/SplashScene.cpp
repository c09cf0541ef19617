/*
 * Carries the start from the splash to the next scene with two routines that run side by side.
 * EnableRoutine, begun in onEnable, attaches the scene to the game manager and later schedules the
 * ads; DataRoutine, begun in start, waits for start-up to complete and opens the next scene. They
 * share no members for this, but both read the GameConfigs flags, and each waits for the country
 * index by itself when online.
 */
#include "composition/SplashScene.h"

#include "account/ServicesManager.h"
#include "app/GameManager.h"
#include "app/GetInfoNativeDevice.h"
#include "app/NetworkManager.h"
#include "app/SceneOpener.h"
#include "consent/AndroidPermissionGranter.h"
#include "consent/CountryIndexAtStart.h"
#include "engagement/ads/AdsManager.h"
#include "engine/core/Container.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "saves/GameSave.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/OstrineDebug.h"
#include "toolkit/TextFormat.h"

namespace composition {

using namespace app;

namespace {

// Both flags are needed: an update that completed without a downloaded index still counts as not
// ready, so the online wait runs on to its deadline.
bool countryIndexReady() {
    return GameConfigs::isUpdateCountryIndexCompleted() && GameConfigs::isDownloadedCountryIndex();
}

std::string flag(bool value) {
    return value ? "True" : "False";
}

}  // namespace

std::string SplashScene::NextSceneName(bool legalReferenceUpdated, bool consentAccepted, bool ageChanged,
                                       GameConfigs::TYPE_COUNTRY_INDEX countryType) {
    // The age exception needs both of its conditions. With changed legal texts and a changed age,
    // a coppa country gives "MainMenu", while a legal country gives "AgeGate".
    if (legalReferenceUpdated || !consentAccepted)
        return ageChanged && countryType == GameConfigs::TYPE_COUNTRY_INDEX::coppa ? "MainMenu" : "AgeGate";
    return "MainMenu";
}

void SplashScene::inject(engine::Container& container) {
    BaseGameScene::inject(container);
    _adManager = container.tryResolve<engagement::AdsManager>();
}

// A missing network manager counts as offline, so the downloads and the waits for the country
// index are skipped.
bool SplashScene::IsConnect() {
    auto* network = NetworkManager::Instance();
    return network && network->IsConnect();
}

void SplashScene::onEnable() {
    MyClasses::OstrineDebug::Initialise();
    GetInfoNativeDevice::getNativeRender();
    startRoutine("EnableRoutine", EnableRoutine());
}

void SplashScene::start() {
    // The removal comes before the copy, so that the under-age saves are made from what is left
    // after it.
    if (auto* saves = saves::GameSave::Instance()) {
        saves->RemoveInterruptedWrites();
        saves->CopyFolderSaveToSaveUnderage();
    }
    // The stored (or shipped) rules hold from the start, whatever the downloads bring or fail to bring.
    consent::ApplyCountryIndexAtStart();
    using Granter = consent::AndroidPermissionGranter;
    isCoarseLocationGranted = Granter::IsPermissionGranted(Granter::Permission::ACCESS_COARSE_LOCATION);
    // A key that was never stored reads as 1, so the answer is true until another value is stored.
    shouldAskForLocationPermission =
        world().prefs().getInt(GameConfigs::KEY_SHOULD_ASK_FOR_LOCATION_PERMISSION, 1) == 1;
    auto* services = account::ServicesManager::Instance();
    if (IsConnect() && services) {
        services->CheckForLegalReferenceUpdate();
        services->DownloadCountryRegulationIndex();
    }
    // Scheduled online and offline alike. The lambda captures nothing and looks the manager up
    // again when it runs, so no pointer is held over the delay.
    CallActionDelay(
        [] {
            if (auto* s = account::ServicesManager::Instance())
                s->CheckForCountryRegulationUpdate();
        },
        kCountryCheckDelay);
    GameConfigs::countProcessInit() += 1;
    MyClasses::OstrineDebug::Log("OSR",
                      "loaded Splash Start==" + MyClasses::FormatArg(GameConfigs::countProcessInit()).text());
    // Started last, after the stored rules are applied and the downloads requested, because this
    // routine waits for the index and then picks a scene by country type.
    startRoutine("DataRoutine", DataRoutine());
}

// Online, the country index should arrive; a download that fails or answers nothing must not hold the
// start-up, so after kOnlineWaitSeconds the start goes on as an offline one.
engine::Routine SplashScene::WaitForCountryIndex() {
    // Counted from the moment of the call, so each waiting routine has its own deadline: entered
    // at 3.2 seconds, the wait ends at 13.2 at the latest.
    const double deadline = engine::Time::time() + kOnlineWaitSeconds;
    co_await engine::waitUntil(
        [deadline] { return countryIndexReady() || engine::Time::time() >= deadline; });
    // The wait ends the same way for an index that came in and for a deadline that passed, so the
    // flags are read again to tell them apart.
    if (!countryIndexReady())
        MyClasses::OstrineDebug::LogError("OSR", "country index not in after the online wait; going on as offline");
}

engine::Routine SplashScene::DataRoutine() {
    if (IsConnect()) {
        MyClasses::OstrineDebug::LogError("OSR", "continue to mainmenu" +
                                          flag(GameConfigs::isUpdateCountryIndexCompleted()) +
                                          "::" + flag(GameConfigs::isDownloadedCountryIndex()));
        co_await WaitForCountryIndex();
    }
    // Unlike the wait for the index, this one has no deadline: the routine opens no scene until
    // start-up is marked complete.
    co_await engine::waitUntil([] { return GameConfigs::isInitGameCompleted(); });
    MyClasses::OstrineDebug::Log("OSR", "continue to mainmenu");
    ContinueToMainMenu("");
}

engine::Routine SplashScene::EnableRoutine() {
    while (!GameManager())
        co_await engine::nextFrame();
    if (IsConnect())
        co_await WaitForCountryIndex();
    MyClasses::OstrineDebug::LogError("wait init ostrine install ");
    // Looked up again rather than kept from the loop above, since the online wait may have taken
    // seconds.
    if (auto* manager = GameManager())
        manager->SetSplashScene(this);
    if (auto* diagnostic = showLog.get())
        diagnostic->setActive(false);
    // Also without a deadline. Until consent is stored the routine goes no further, and the
    // first-launch flag is read only after that.
    co_await engine::waitUntil([] { return GameConfigs::ConsentAccepted(); });
    if (!GameConfigs::FirstLaunch())
        invoke([this] { InitialiseAds(); }, kAdsDelay);
}

// Reads the flags at the moment of the call, so whatever changed during the waits counts. The
// unused string is there because the method also serves as the confirm callback of the location
// dialog.
void SplashScene::ContinueToMainMenu(const std::string& /*data*/) {
    showNewScene(NextSceneName(GameConfigs::LegalReferenceUpdated(), GameConfigs::ConsentAccepted(),
                               GameConfigs::AgeChanged(), GameConfigs::eCountryType()));
}

void SplashScene::showNewScene(const std::string& scene) {
    auto* opener = world().findObjectOfType<SceneOpener>();
    // Without an opener the request is logged and dropped; it is not tried again here.
    if (!opener) {
        MyClasses::OstrineDebug::LogError("OSR", "no scene opener to open " + scene);
        return;
    }
    opener->OpenScene(scene);
}

void SplashScene::ShowLocationSettingsInstruction() {
    MyClasses::OstrineDebug::Log("PERMISSION", "SHOW INSTRUCTION");
    auto* manager = GameManager();
    if (!manager)
        return;
    std::string content =
        MyClasses::FormatText(MyClasses::MyLocalizationManager::LoadKey("_LOCATION_ENABLE_PERMISSIONS"),
                              {world().application().info().productName});
    manager->Dialogs().OpenConfirmation({.content = content,
                                         .onConfirm = engine::bindRef(this, &SplashScene::ContinueToMainMenu),
                                         .showHeader = false});
}

// Does nothing when the container had no ads manager at injection or when the manager is already
// initialised, so a repeated call does not start the ads twice.
void SplashScene::InitialiseAds() {
    auto* ads = _adManager.get();
    if (!ads || ads->IsAdsManagerInited())
        return;
    MyClasses::OstrineDebug::Log("ADS init in splashScene");
    ads->InitAndPreload();
}

void SplashScene::RegisterTemplateType() {
    engine::ComponentTypes::define<SplashScene>("SplashScene")
        .inherits<BaseGameScene>()
        .field("showLog", &SplashScene::showLog);
}

}  // namespace composition
