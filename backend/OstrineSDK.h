#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Brenwick {

// The client of the maker's backend on the app core. What it does so far: the start-up downloads of the
// legal index and the country index (each one a start-up step, failed or not) and of the controller
// presets. The configuration base address is the setting "backend.configBase"; with none, or without a
// connection, the requests fail at once and nothing leaves the machine.
class OstrineSDK : public engine::Behaviour {
  public:
    static constexpr const char* kConfigBaseSetting = "backend.configBase";

    // Fired after every legal or country download that ends with an error or a non-empty answer.
    std::function<void(const std::string&)> onLegalReferenceDownloaded;
    std::function<void(const std::string&)> onCountryRegulationIndexDownloaded;

    void DownloadLegalReferenceFromServer();
    void DownloadCountryRegulationIndexFromServer();
    void DownloadControllerMappingFromServer();

    void Setup(const std::string& gameInfoId) { gameInfoId_ = gameInfoId; }
    bool IsAuthenticated() const { return authenticated_; }

  private:
    engine::Routine LegalReference();
    engine::Routine CountryRegulationIndex();
    engine::Routine ControllerMapping();
    std::string address(const std::string& link) const;
    static void fire(const std::function<void(const std::string&)>& hook);

    std::string gameInfoId_;
    bool authenticated_ = false;
};

}  // namespace Brenwick
