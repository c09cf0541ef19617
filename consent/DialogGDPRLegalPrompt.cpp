/*
 * Asks for consent to the legal texts and lets the user read them first. Both dialogs work alike:
 * onEnable() finds the scene's web view, registers the loading callback and sets the text, and the
 * page buttons go through OpenLegalPage(), which chooses between the web view and the no-internet
 * prompt. The legal prompt also places its link areas from a profile for the current language. Its
 * OK records the consent, closes the dialog and opens the main menu; the details dialog changes no
 * flags.
 */
#include "consent/DialogGDPRLegalPrompt.h"

#include "app/Dialog2Buttons.h"
#include "app/DialogOpener.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "consent/AgeGateScene.h"
#include "consent/ConsentCollectors.h"
#include "consent/IWebPages.h"
#include "consent/UserAge.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "toolkit/MyLocalizationManager.h"

namespace engine {

// Lets the template reader build the profile lists from JSON. It stands ahead of
// RegisterTemplateType() because C++ wants a specialisation declared before the first use that
// would instantiate it.
template <>
struct TemplateValue<consent::ButtonProfile> {
    static consent::ButtonProfile read(const TemplateJson& j, TemplateContext& c) {
        if (!j.is_object())
            c.fail("expected a button profile object, not " + c.describe(j));
        consent::ButtonProfile p;
        // A key that is absent leaves its vector at the default, so a profile need not name every
        // area.
        auto vector = [&](const char* name, Vector2& out) {
            if (j.contains(name))
                out = TemplateValue<Vector2>::read(j[name], c);
        };
        vector("buttonPPPosition", p.buttonPPPosition);
        vector("buttonPPSize", p.buttonPPSize);
        vector("buttonTOUPosition", p.buttonTOUPosition);
        vector("buttonTOUSize", p.buttonTOUSize);
        vector("buttonMoreInfoPosition", p.buttonMoreInfoPosition);
        vector("buttonMoreInfoSize", p.buttonMoreInfoSize);
        return p;
    }
};

}  // namespace engine

namespace consent {

using app::GameConfigs;
using MyClasses::MyLocalizationManager;

namespace {

bool isOnline() {
    return AgeGateScene::IsOnline();
}

// With local set, the position is relative to the parent, otherwise it is a world position. Only x
// and y come from the profile; the area keeps its own z.
void place(engine::RectTransform* area, engine::Vector2 position, engine::Vector2 size, bool local) {
    if (!area)
        return;
    area->sizeDelta = size;
    if (local)
        area->object().localPosition = {position.x, position.y, area->object().localPosition.z};
    else
        area->object().setPosition({position.x, position.y, area->object().position().z});
}

}  // namespace

void OpenLegalPage(app::BaseGameDialog& dialog, ConsentWebview& webview, bool termsOfUse,
                   std::function<void()> press, std::function<void()> onClose) {
    if (isOnline()) {
        auto* pages = ConsentWebview::Pages();
        // Without a page service the page stays empty; Open() then logs an error and returns
        // false, and onClose is not called.
        std::string page =
            pages ? (termsOfUse ? pages->TermsOfServicePage() : pages->PrivacyPolicyPage()) : "";
        webview.Open(page, std::move(onClose));
        return;
    }
    auto* manager = dialog.GameManager();
    if (!manager)
        return;
    // Retrying runs the caller's whole press handler, so the connection is tested afresh: the page
    // opens, or this prompt comes up again. press is captured by copy because the answer can come
    // after this function has returned.
    manager->Dialogs().OpenNoInternet(
        {.onTryAgain = [press](const std::string&) { press(); }, .closeWithEscape = true});
}

// ---- Legal prompt ----

std::string DialogGDPRLegalPrompt::ContentText(bool underAge) {
    if (underAge)
        return MyLocalizationManager::LoadKey("_GDPR_CONSENT_UNDERAGE");
    // The link areas lie over words of this text, so changing its parts or the blank lines between
    // them can call for new positions in the profiles.
    return MyLocalizationManager::LoadKey("_GDPR_CONSENT_OVERAGE_1_OF_3") + "\n\n" +
           MyLocalizationManager::LoadKey("_GDPR_CONSENT_OVERAGE_2_OF_3") + "\n\n" +
           MyLocalizationManager::LoadKey("_GDPR_CONSENT_OVERAGE_3_OF_3");
}

void DialogGDPRLegalPrompt::onEnable() {
    // LookUp() is also true when the container was found earlier, so the field is set on each
    // enable; when nothing is found it keeps its value.
    if (webview_.LookUp())
        mWebviewVantor = webview_.container.get();
    if (auto* pages = ConsentWebview::Pages())
        pages->SetLoadingIndicator(engine::bindRef(this, &DialogGDPRLegalPrompt::OnEnableIconLoading));
    bool underAge = IsUnderAge();
    if (auto* text = content.get())
        text->setText(ContentText(underAge));
    // onEnable() can run more than once, but the areas are placed only the first time. The flag is
    // set even when no profile fits, so there is no second attempt.
    if (!buttonPositionLoaded) {
        buttonPositionLoaded = true;
        PlaceLinkAreas(underAge);
    }
}

void DialogGDPRLegalPrompt::PlaceLinkAreas(bool underAge) {
    const auto& profiles = underAge ? underAgeButtonProfiles : seniorButtonProfiles;
    int index = MyLocalizationManager::LanguageIndex();
    // Language index 3 needs at least four profiles. With fewer, or with a negative index, the
    // areas stay where the template put them; the test must precede the cast, which would turn a
    // negative index into a huge one.
    if (index < 0 || index >= static_cast<int>(profiles.size()))
        return;
    const ButtonProfile& p = profiles[static_cast<size_t>(index)];
    // underAge doubles as the local flag: under-age profiles give these two areas positions
    // relative to the parent, the over-age ones world positions. The more-info area takes a world
    // position from both, so profile data cannot be copied between the lists unchanged.
    place(hyperLinkTOU.get(), p.buttonTOUPosition, p.buttonTOUSize, underAge);
    place(hyperLinkPP.get(), p.buttonPPPosition, p.buttonPPSize, underAge);
    place(hyperLinkMoreInfo.get(), p.buttonMoreInfoPosition, p.buttonMoreInfoSize, false);
}

void DialogGDPRLegalPrompt::OpenPage(bool termsOfUse) {
    // Tested here rather than in the button handlers, because the retry of the no-internet prompt
    // also enters through this method and may come while the dialog is closing.
    if (IsClosing())
        return;
    // The retry carries termsOfUse along, so it asks for the page the user first chose.
    OpenLegalPage(*this, webview_, termsOfUse,
                  engine::bindRef(this, [termsOfUse](DialogGDPRLegalPrompt& d) { d.OpenPage(termsOfUse); }),
                  engine::bindRef(this, &DialogGDPRLegalPrompt::OnCloseWebview));
}

void DialogGDPRLegalPrompt::OnButtonTermsOfUsePressed() {
    OpenPage(true);
}

void DialogGDPRLegalPrompt::OnButtonPrivacyPolicyPressed() {
    OpenPage(false);
}

void DialogGDPRLegalPrompt::OnButtonMoreInfoPressed() {
    if (IsClosing())
        return;
    auto* manager = GameManager();
    auto* opener = manager ? manager->DIALOG_OPENER() : nullptr;
    if (!opener)
        return;
    if (auto* dialog = opener->OpenDialog(dialogGDPRMoreInfoTemplate, "")) {
        // With the back key and indirect closing both off, the details are meant to be left
        // through their own OK button.
        dialog->SetCanBeClosedByPhysicalBackBtn(false);
        dialog->SetCanBeClosedIndirectly(false);
    }
    PlayInterfaceSound(app::SFX_ID::OPEN);
}

void DialogGDPRLegalPrompt::OnButtonOKPressed() {
    if (IsClosing())
        return;
    // Both flags are set before the main menu is asked for, so code there that reads them finds
    // the consent given and no legal update pending.
    GameConfigs::SetConsentAccepted(true);
    GameConfigs::SetLegalReferenceUpdated(false);
    OnCloseClicked("true");
    // Sent after the consent flag is set, so a collector that checks the flag when told finds it
    // true. For a user under age nothing is sent.
    if (!IsUnderAge())
        ConsentCollectors::NotificationsAllowed();
    OpenSceneByName(AgeGateScene::kMainMenu);
}

// Reached from the web view as its onClose callback and from templates by name. It hides only the
// container, and the prompt stays open for the user's decision.
void DialogGDPRLegalPrompt::OnCloseWebview() {
    webview_.Close();
    PlayInterfaceSound(app::SFX_ID::CLOSE);
}

void DialogGDPRLegalPrompt::OnEnableIconLoading(bool status) {
    webview_.SetLoading(status);
}

void DialogGDPRLegalPrompt::RegisterTemplateType() {
    using Self = DialogGDPRLegalPrompt;
    // Template data names fields and button handlers by these strings; both sides have to change
    // together.
    engine::ComponentTypes::define<Self>("DialogGDPRLegalPrompt")
        .inherits<app::BaseGameDialog>()
        .field("content", &Self::content)
        .field("mWebviewVantor", &Self::mWebviewVantor)
        .field("dialogGDPRMoreInfoTemplate", &Self::dialogGDPRMoreInfoTemplate)
        .field("buttonMoreInfo", &Self::buttonMoreInfo)
        .field("hyperLinkMoreInfo", &Self::hyperLinkMoreInfo)
        .field("hyperLinkPP", &Self::hyperLinkPP)
        .field("hyperLinkTOU", &Self::hyperLinkTOU)
        .field("seniorButtonProfiles", &Self::seniorButtonProfiles)
        .field("underAgeButtonProfiles", &Self::underAgeButtonProfiles)
        .method("OnButtonTermsOfUsePressed", &Self::OnButtonTermsOfUsePressed)
        .method("OnButtonPrivacyPolicyPressed", &Self::OnButtonPrivacyPolicyPressed)
        .method("OnButtonMoreInfoPressed", &Self::OnButtonMoreInfoPressed)
        .method("OnButtonOKPressed", &Self::OnButtonOKPressed)
        .method("OnCloseWebview", &Self::OnCloseWebview)
        .method("OnEnableIconLoading", &Self::OnEnableIconLoading);
}

// ---- More info ----

std::string DialogGDPRMoreInfo::ContentText() {
    return MyLocalizationManager::LoadKey("_GDPR_CONSENT_MORE_INFO_ANDROID") + "\n\n" +
           MyLocalizationManager::LoadKey("_GDPR_CONSENT_MORE_INFO_REMOVE");
}

// Follows the legal prompt's steps without placing areas: this dialog has no profiles, so its link
// stays where the template puts it.
void DialogGDPRMoreInfo::onEnable() {
    if (webview_.LookUp())
        mWebviewVantor = webview_.container.get();
    if (auto* pages = ConsentWebview::Pages())
        pages->SetLoadingIndicator(engine::bindRef(this, &DialogGDPRMoreInfo::OnEnableIconLoading));
    if (auto* text = content.get())
        text->setText(ContentText());
}

void DialogGDPRMoreInfo::OnButtonPrivacyPolicyPressed() {
    if (IsClosing())
        return;
    // The handler passes itself as the retry, so trying again repeats the closing test and then
    // the connection test. The false selects the privacy policy.
    OpenLegalPage(*this, webview_, false,
                  engine::bindRef(this, &DialogGDPRMoreInfo::OnButtonPrivacyPolicyPressed),
                  engine::bindRef(this, &DialogGDPRMoreInfo::OnCloseWebview));
}

void DialogGDPRMoreInfo::OnButtonOKPressed() {
    // Closes with an empty result and records nothing; consent is given by the legal prompt's own
    // OK.
    OnCloseClicked("");
}

void DialogGDPRMoreInfo::OnCloseWebview() {
    webview_.Close();
    PlayInterfaceSound(app::SFX_ID::CLOSE);
}

void DialogGDPRMoreInfo::OnEnableIconLoading(bool status) {
    webview_.SetLoading(status);
}

void DialogGDPRMoreInfo::RegisterTemplateType() {
    using Self = DialogGDPRMoreInfo;
    engine::ComponentTypes::define<Self>("DialogGDPRMoreInfo")
        .inherits<app::BaseGameDialog>()
        .field("content", &Self::content)
        .field("mWebviewVantor", &Self::mWebviewVantor)
        .field("hyperLinkPrivacyPolicy", &Self::hyperLinkPrivacyPolicy)
        .method("OnButtonPrivacyPolicyPressed", &Self::OnButtonPrivacyPolicyPressed)
        .method("OnButtonOKPressed", &Self::OnButtonOKPressed)
        .method("OnCloseWebview", &Self::OnCloseWebview)
        .method("OnEnableIconLoading", &Self::OnEnableIconLoading);
}

}  // namespace consent
