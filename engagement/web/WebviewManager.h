#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/IIndexLinks.h"
#include "consent/IWebPages.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "platform/webview/WebView.h"
#include "toolkit/MyCSV.h"

namespace engine {
class GraphicRaycaster;
class SceneObject;
}  // namespace engine

namespace engagement {

// Every web address the app opens or fetches, and the in-app web view. The addresses come from the link
// table "Configs/URL" (one column per language and country) over two hosts that are settings
// ("links.contentSite", "links.helpCentre"; with none set the addresses are empty and fail at once); the
// settings "links.legalIndex", "links.countryIndex", "links.legals" and "links.contact" override theirs. The
// legal feed, fetched once at start, names the current privacy-policy and terms-of-use pages. A page shows
// below the view's own top bar (loading text, back, forward, close) until it is closed.
class WebviewManager : public engine::Behaviour, public Brenwick::IIndexLinks, public consent::IWebPages {
  public:
    static constexpr const char* kLegalIndexSetting = "links.legalIndex";
    static constexpr const char* kCountryIndexSetting = "links.countryIndex";
    static constexpr const char* kLegalsSetting = "links.legals";
    static constexpr const char* kContactSetting = "links.contact";
    static constexpr const char* kContentSiteSetting = "links.contentSite";
    static constexpr const char* kHelpCentreSetting = "links.helpCentre";
    static constexpr const char* kLinkTablePath = "Configs/URL";
    static constexpr const char* kWindowTemplate = "Templates/Engagement/WebviewWindow";
    static constexpr const char* kPageError = "This page can't be shown";
    static constexpr const char* kOpenedInBrowser = "Opened in your browser";

    // The links.
    std::string LinkCheckNews() const;
    std::string LinkNews() const;
    std::string LinkContact() const;
    std::string LinkFAQ() const;
    const std::string& LinkTermsOfService() const { return mLinkTermsOfService; }
    const std::string& LinkPrivacyPolicy() const { return mLinkPrivacyPolicy; }
    std::string LinkLegalFeedIndex() const override;
    std::string LinkCountryRegulationIndex() const override;
    const std::string& LinkCredits() const { return mLinkCredits; }
    std::string GetContactFormURL() const { return LinkContact(); }
    std::string GetFAQURL() const { return LinkFAQ(); }
    std::string GetCountryRegulationIndex() const { return LinkCountryRegulationIndex(); }
    std::string GetPrivacyPolicyURL() const;
    // The address of the legal feed: the "Legals" row (no default), or its setting.
    std::string LegalFeedURL() const;

    // The column of the link table for the device's language and country (chosen once, the country
    // looked at again on every call for the columns it decides).
    int LanguageIndex() const;
    // The link table, read on first use.
    const MyClasses::MyCSV::RowMap& DictURL() const;
    // The row key's cell in the chosen column, or defaultURL when the row or cell is missing.
    std::string GetURL(const std::string& key, const MyClasses::MyCSV::RowMap& dict,
                       const std::string& defaultURL) const;
    // An address of the table or a default: a path beginning with "/" lies on the content site.
    std::string OnContentSite(const std::string& path) const;
    std::string OnHelpCentre(const std::string& path) const;

    std::function<void(bool)> onEnableIconLoading;

    // Where the parts of the view go on a screen of width x height pixels.
    struct Geometry {
        int bar = 0;
        int button = 0;
        int fontSize = 0;
        engine::Rect view, topBar, back, forward, close, loading;
        struct {
            int left = 0, top = 0, right = 0, bottom = 0;
        } margins;
    };
    static Geometry Layout(int width, int height, bool showTopBar);

    // Opens url in the view: an https address, or the relative path of a page shipped with the app (copied
    // to the private storage first). Anything else shows the view's load error.
    struct ShownPage {
        std::string url;
        ShowOptions options;
    };
    void Show(const std::string& url, const ShowOptions& options, std::function<void()> onClose);
    // Closes the page: its close action runs, the view goes and a fresh one waits for the next page.
    void Hide();
    bool IsShowing() const { return mIsShow; }
    const std::vector<ShownPage>& shownPages() const { return shownPages_; }
    int hideCount() const { return hideCount_; }
    // The view and its window while a page is shown (nullptr otherwise).
    platform::webview::IWebView* View() const { return view_.get(); }
    engine::SceneObject* Window() const { return window_.get(); }
    const Geometry& CurrentGeometry() const { return geometry_; }
    // The address the view was asked to load ("" when the address was refused).
    const std::string& LoadedAddress() const { return loadedAddress_; }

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

    void awake() override;
    void start() override;
    void update() override;

  private:
    std::string setting(const char* key) const;
    std::string productSlug() const;
    engine::Routine LegalFeed();
    void ApplyLegalFeed(const std::string& body);
    void _Init();
    void _LoadWebView(const std::string& url);
    std::optional<std::string> CopyShippedPage(const std::string& relative);
    void OnViewAnswer();
    void TellIconLoading(bool status);
    void SetTouchReceivers(bool enabled);
    void OpenWindow();
    void RefreshWindow();
    void CloseWindow();

    std::string mLinkTermsOfService;
    std::string mLinkPrivacyPolicy;
    std::string mLinkCredits;
    std::string mSLoading;
    // Read once per run, on first use.
    mutable std::optional<MyClasses::MyCSV::RowMap> mDictURL;
    mutable int mLastLanguageIndex = -1;
    bool mIsShow = false;
    bool mIsShowTopBar = false;
    std::function<void()> mActionClose;
    std::unique_ptr<platform::webview::IWebView> view_;
    engine::Ref<engine::SceneObject> window_;
    std::vector<engine::Ref<engine::GraphicRaycaster>> switchedOff_;
    Geometry geometry_;
    std::string loadedAddress_;
    bool refused_ = false;
    std::vector<ShownPage> shownPages_;
    int hideCount_ = 0;
};

}  // namespace engagement
