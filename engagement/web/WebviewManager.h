#pragma once

#include <functional>
#include <string>

#include "backend/IIndexLinks.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace engagement {

// The web addresses the app opens or fetches, and the legal feed fetched once at start. The addresses
// are settings ("links.legalIndex", "links.countryIndex", "links.legals", "links.contact"); with none set
// the fetches fail at once and nothing leaves the machine.
class WebviewManager : public engine::Behaviour, public Brenwick::IIndexLinks {
  public:
    static constexpr const char* kLegalIndexSetting = "links.legalIndex";
    static constexpr const char* kCountryIndexSetting = "links.countryIndex";
    static constexpr const char* kLegalsSetting = "links.legals";
    static constexpr const char* kContactSetting = "links.contact";

    std::string LinkLegalFeedIndex() const override;
    std::string LinkCountryRegulationIndex() const override;
    std::string LinkContact() const;
    const std::string& LinkTermsOfService() const { return mLinkTermsOfService; }
    const std::string& LinkPrivacyPolicy() const { return mLinkPrivacyPolicy; }

    std::function<void(bool)> onEnableIconLoading;

    void start() override;

  private:
    std::string setting(const char* key) const;
    engine::Routine LegalFeed();

    std::string mLinkTermsOfService;
    std::string mLinkPrivacyPolicy;
};

}  // namespace engagement
