#pragma once

#include <string>

#include "app/AppServices.h"
#include "app/BaseGameScene.h"
#include "app/GameConfigs.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engagement {
class AdsManager;
}

namespace composition {

// The splash scene, loaded beside the logo scene. It copies the saves for under-age use, applies the
// stored (or shipped) country index, starts the legal and country downloads when online, waits (online,
// at most kOnlineWaitSeconds) for the country index and then for start-up to complete, and opens the main
// menu or the age gate. Once consent is stored and it is not the first launch, it starts the ads.
class SplashScene : public app::BaseGameScene, public app::IStartupScene {
  public:
    // How long an online start waits for the country index before it goes on as an offline one.
    static constexpr double kOnlineWaitSeconds = 10.0;
    static constexpr float kCountryCheckDelay = 0.3f;
    static constexpr double kAdsDelay = 0.05;

    engine::Ref<engine::SceneObject> showLog;
    // Read at the start from the permission bridge and the store, for the location flow.
    bool isCoarseLocationGranted = false;
    bool shouldAskForLocationPermission = true;

    // The scene a start goes on to: "AgeGate" while consent is missing or the legal texts changed (unless
    // the age was entered in a country of the coppa type), else "MainMenu".
    static std::string NextSceneName(bool legalReferenceUpdated, bool consentAccepted, bool ageChanged,
                                     app::GameConfigs::TYPE_COUNTRY_INDEX countryType);

    void ContinueToMainMenu(const std::string& data) override;
    void ShowLocationSettingsInstruction() override;
    void showNewScene(const std::string& scene);
    void showAgeGate() { showNewScene("AgeGate"); }
    void InitialiseAds();

    void inject(engine::Container& container) override;
    void onEnable() override;
    void start() override;

    static void RegisterTemplateType();

  private:
    engine::Routine EnableRoutine();
    engine::Routine DataRoutine();
    engine::Routine WaitForCountryIndex();
    static bool IsConnect();

    engine::Ref<engagement::AdsManager> _adManager;
};

}  // namespace composition
