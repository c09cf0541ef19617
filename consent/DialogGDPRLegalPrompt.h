#pragma once

#include <string>
#include <vector>

#include "app/BaseGameDialog.h"
#include "consent/ConsentWebview.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace consent {

// Where the legal prompt's link areas lie for one language (scene data).
struct ButtonProfile {
    engine::Vector2 buttonPPPosition;
    engine::Vector2 buttonPPSize;
    engine::Vector2 buttonTOUPosition;
    engine::Vector2 buttonTOUSize;
    engine::Vector2 buttonMoreInfoPosition;
    engine::Vector2 buttonMoreInfoSize;
};

// The consent to the terms of use and the privacy policy: the over- or under-age text with its link areas
// over the words, the two pages in the in-app web view (a no-internet prompt offline), more information,
// and OK, which stores consent and opens the main menu.
class DialogGDPRLegalPrompt : public app::BaseGameDialog {
  public:
    engine::Ref<engine::Text> content;
    engine::Ref<engine::SceneObject> mWebviewVantor;
    std::string dialogGDPRMoreInfoTemplate = "Templates/Dialogs/Consent/DialogGDPRMoreInfo";
    engine::Ref<engine::SceneObject> buttonMoreInfo;
    engine::Ref<engine::RectTransform> hyperLinkMoreInfo;
    engine::Ref<engine::RectTransform> hyperLinkPP;
    engine::Ref<engine::RectTransform> hyperLinkTOU;
    // By the localisation manager's language index.
    std::vector<ButtonProfile> seniorButtonProfiles;
    std::vector<ButtonProfile> underAgeButtonProfiles;
    bool buttonPositionLoaded = false;

    // The prompt's text for the user's age.
    static std::string ContentText(bool underAge);

    void OnButtonTermsOfUsePressed();
    void OnButtonPrivacyPolicyPressed();
    void OnButtonMoreInfoPressed();
    void OnButtonOKPressed();
    void OnCloseWebview();
    void OnEnableIconLoading(bool status);

    ConsentWebview& Webview() { return webview_; }

    void onEnable() override;

    static void RegisterTemplateType();

  private:
    void PlaceLinkAreas(bool underAge);
    // Online: the page in the web view; offline: the no-internet prompt, whose retry presses again.
    void OpenPage(bool termsOfUse);

    ConsentWebview webview_;
};

// Details of the consent, with the privacy policy.
class DialogGDPRMoreInfo : public app::BaseGameDialog {
  public:
    engine::Ref<engine::Text> content;
    engine::Ref<engine::SceneObject> mWebviewVantor;
    engine::Ref<engine::RectTransform> hyperLinkPrivacyPolicy;

    static std::string ContentText();

    void OnButtonPrivacyPolicyPressed();
    void OnButtonOKPressed();
    void OnCloseWebview();
    void OnEnableIconLoading(bool status);

    ConsentWebview& Webview() { return webview_; }

    void onEnable() override;

    static void RegisterTemplateType();

  private:
    ConsentWebview webview_;
};

// Opens a legal page in the web view when online, else the two-button no-internet prompt whose retry
// calls press again. Shared by the two dialogs above.
void OpenLegalPage(app::BaseGameDialog& dialog, ConsentWebview& webview, bool termsOfUse,
                   std::function<void()> press, std::function<void()> onClose);

}  // namespace consent
