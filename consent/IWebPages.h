#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace consent {

// The in-app web view as the consent dialogs open the legal pages in it; implemented by the web-view
// manager and bound in the container.
class IWebPages {
  public:
    struct ShowOptions {
        engine::Rect area;  // where the page goes, in screen pixels
        bool showTopBar = true;
        bool hideBannerOnOpen = false;
        bool showBannerOnClose = false;
    };
    virtual ~IWebPages() = default;
    virtual std::string TermsOfServicePage() const = 0;
    virtual std::string PrivacyPolicyPage() const = 0;
    // Opens url; onClose runs when the user closes the page.
    virtual void ShowPage(const std::string& url, const ShowOptions& options,
                          std::function<void()> onClose) = 0;
    virtual void HidePage() = 0;
    // Told true when a page starts loading and false when it is in.
    virtual void SetLoadingIndicator(std::function<void(bool)> onEnableIconLoading) = 0;
};

}  // namespace consent
