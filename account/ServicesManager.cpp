#include "account/ServicesManager.h"

#include "app/GameConfigs.h"
#include "backend/OstrineSDK.h"
#include "engine/core/Container.h"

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
    engine::Ref<ServicesManager> self(this);
    sdk->onLegalReferenceDownloaded = [self](const std::string&) {
        if (auto* manager = self.get(); manager && app::GameConfigs::CountryRefenrenceUpdated())
            manager->DownloadCountryRegulationIndex();
    };
}

void ServicesManager::DownloadCountryRegulationIndex() {
    if (auto* sdk = sdk_.get())
        sdk->DownloadCountryRegulationIndexFromServer();
}

void ServicesManager::CheckForCountryRegulationUpdate() {
    if (app::GameConfigs::CountryRefenrenceUpdated())
        DownloadCountryRegulationIndex();
}

}  // namespace account
