#pragma once

#include "app/RunInstance.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Brenwick {
class OstrineSDK;
}

namespace account {

// The platform game-service manager. What it does so far: the start-up checks of the legal index and
// the country index through the backend client, and the controller presets download when it starts.
class ServicesManager : public engine::Behaviour {
  public:
    static ServicesManager* Instance() { return app::RunInstance<ServicesManager>::get(); }

    // The legal index, and the country index again when the legal one says the country rules changed.
    void CheckForLegalReferenceUpdate();
    void DownloadCountryRegulationIndex();
    // The country index, only when the country rules are known to have changed.
    void CheckForCountryRegulationUpdate();

    void inject(engine::Container& container) override;
    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    engine::Ref<Brenwick::OstrineSDK> sdk_;
};

}  // namespace account
