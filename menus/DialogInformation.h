#pragma once

#include <functional>
#include <string>

#include "app/BaseGameDialog.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

namespace engagement {
class WebviewManager;
}

namespace menus {

// The information dialog: the FAQ, the terms of service and the privacy policy in the in-app web view
// (the menu's container "WebviewVantor"), and the credits. Offline the pages offer a retry that probes the
// connection first.
class DialogInformation : public app::BaseGameDialog {
  public:
    std::string creditsTemplate = "Templates/Menus/DialogCredit";
    engine::Ref<engagement::WebviewManager> mWebviewManager;
    engine::Ref<engine::SceneObject> mWebviewVantor;
    engine::Ref<engine::RectTransform> mWebviewRectTrans;
    engine::Ref<engine::SceneObject> mIconLoading;
    engine::Ref<engine::SceneObject> btnFAQ, btnCredits, btnTOS, btnPrivacy;
    engine::Ref<engine::SceneObject> mFps, mConsume;

    void OnBtnFAQClicked(bool unused);
    void OnBtnTermsOfServiceClicked(bool unused);
    void OnBtnPrivacyPolicyClicked(bool unused);
    void OnBtnCreditsClicked(bool unused);
    void OnCloseWebview();
    void OnEnableIconLoading(bool status);

    void inject(engine::Container& container) override;
    void OnOpen(const std::string& data) override;
    void start() override;

    static void RegisterTemplateType();

  private:
    void OpenPage(const std::string& link);
    void ShowConnectionError(std::function<void(bool)> retry);
};

}  // namespace menus
