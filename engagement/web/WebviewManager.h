#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backend/IIndexLinks.h"
#include "consent/IWebPages.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace engagement {

// The web addresses the app opens or fetches, and the legal feed fetched once at start. The addresses
// are settings ("links.legalIndex", "links.countryIndex", "links.legals", "links.contact"); with none set
// the fetches fail at once and nothing leaves the machine.
class WebviewManager : public engine::Behaviour, public Brenwick::IIndexLinks, public consent::IWebPages {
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

    // The in-app web view. The web view is a platform of its own; until it is built, showing a page
    // records it and tells the loading indicator it started.
    struct ShownPage {
        std::string url;
        ShowOptions options;
    };
    void Show(const std::string& url, const ShowOptions& options, std::function<void()> onClose);
    // Closes the page on show: its close action runs.
    void Hide();
    bool IsShowing() const { return showing_; }
    const std::vector<ShownPage>& shownPages() const { return shownPages_; }
    int hideCount() const { return hideCount_; }

    // consent::IWebPages
    std::string TermsOfServicePage() const override { return mLinkTermsOfService; }
    std::string PrivacyPolicyPage() const override { return mLinkPrivacyPolicy; }
    void ShowPage(const std::string& url, const ShowOptions& options,
                  std::function<void()> onClose) override {
        Show(url, options, std::move(onClose));
    }
    void HidePage() override { Hide(); }
    void SetLoadingIndicator(std::function<void(bool)> callback) override {
        onEnableIconLoading = std::move(callback);
    }

    void start() override;

  private:
    std::string setting(const char* key) const;
    engine::Routine LegalFeed();

    std::string mLinkTermsOfService;
    std::string mLinkPrivacyPolicy;
    std::vector<ShownPage> shownPages_;
    std::function<void()> onClose_;
    bool showing_ = false;
    int hideCount_ = 0;
};

}  // namespace engagement
