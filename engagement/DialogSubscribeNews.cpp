/*
 * Runs a sign-up dialog whose two agreement boxes decide whether the OK button can be pressed.
 * onEnable fills in the localized texts; start hides the tick marks and looks up the scene's web
 * frame. A click on OK checks the address and passes it to onSubscribe, if the opener has set one.
 * The privacy link opens the web page when the network is up, and otherwise a no-internet dialog
 * whose retry comes back to the same handler. References are tested before use, so a part that is
 * not there is skipped.
 */
#include "engagement/DialogSubscribeNews.h"

#include <algorithm>
#include <cctype>

#include "app/DialogFactory.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "app/NetworkManager.h"
#include "engagement/web/WebviewManager.h"
#include "engine/core/Container.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "toolkit/MyLocalizationManager.h"

namespace engagement {

namespace {

std::string text(const std::string& key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

void setText(const engine::Ref<engine::Text>& target, const std::string& value) {
    if (auto* t = target.get())
        t->setText(value);
}

void show(const engine::Ref<engine::SceneObject>& target, bool visible) {
    if (auto* o = target.get())
        o->setActive(visible);
}

}  // namespace

bool DialogSubscribeNews::IsValidEmail(const std::string& email) {
    if (email.empty())
        return false;
    const size_t at = email.find('@');
    // The search for the dot starts after the first at sign: with the at sign at index 1, a dot at
    // index 3 passes, while a lone dot at index 0 does not.
    return at != std::string::npos && at > 0 && email.find('.', at + 1) != std::string::npos;
}

void DialogSubscribeNews::onEnable() {
    std::string title = text("_SUBSCRIBE_NEWS_TITLE");
    // The unsigned char parameter keeps bytes above 127 from reaching toupper as negative values,
    // for which its behaviour is undefined.
    std::transform(title.begin(), title.end(), title.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    setText(txtTitle, title);
    setText(txtContent, text("_SUBSCRIBE_NEWS_CONTENT"));
    setText(txtPrivacyPolicy_1, text("_SUBSCRIBE_NEWS_PRIVACY_POLICY_1"));
    setText(txtPrivacyPolicy_2, text("_SUBSCRIBE_NEWS_PRIVACY_POLICY_2"));
    setText(txtDisagree, text("_SUBSCRIBE_NEWS_DISAGREE"));
    setText(txtEmailPlaceholder, text("_SUBSCRIBE_NEWS_EMAIL_PLACEHOLDER"));
}

void DialogSubscribeNews::start() {
    BaseGameDialog::start();
    // The tick marks start hidden to match the three flags, which start false.
    show(doNotShowThisAgainCheck, false);
    show(privacyPolicy1AgreementCheck, false);
    show(privacyPolicy2AgreementCheck, false);
    FindWebviewFrame();
    if (auto* input = emailInputField.get())
        input->contentType = engine::InputField::ContentType::EmailAddress;
}

// The scene's web-page frame: "Canvas/WebviewVantor", with its page area, loading icon and address.
void DialogSubscribeNews::FindWebviewFrame() {
    // Once the frame is found, later calls do nothing. Until then nothing is stored, so the next
    // click on the privacy link looks again.
    if (mWebviewVantor)
        return;
    auto* canvas = world().find("Canvas");
    auto* frame = canvas ? canvas->findChild("WebviewVantor") : nullptr;
    if (!frame)
        return;
    mWebviewVantor = frame;
    mWebviewRectTrans = frame->findChild("NewsWebview");
    mIconLoading = frame->findChild("IconLoading");
    show(mIconLoading, false);
    if (auto* url = frame->findChild("URL"))
        mTxtURL = url->getComponent<engine::Text>();
}

void DialogSubscribeNews::OnButtonOkClicked() {
    // A click that arrives while the dialog is closing is dropped, so no address is passed on
    // then.
    if (IsClosing())
        return;
    PlayInterfaceSound(app::SFX_ID::SELECT);
    const std::string email = emailInputField ? emailInputField->text() : std::string();
    if (!IsValidEmail(email)) {
        setText(txtError, text("_SUBSCRIBE_NEWS_EMAIL_INVALID"));
        return;
    }
    // Clears the message left by an earlier failed attempt.
    setText(txtError, "");
    if (onSubscribe)
        onSubscribe(email);
}

void DialogSubscribeNews::UpdateOkButton() {
    // One tick leaves the button off, two turn it on, and clearing either turns it off again.
    // OnButtonOkClicked does not test the flags itself, so both toggle handlers must call this
    // after changing theirs.
    if (auto* button = okButton.get())
        button->setInteractable(isPrivacyPolicy1Checked && isPrivacyPolicy2Checked);
}

void DialogSubscribeNews::OnPrivacyPolicy1AgreementCheckBoxClicked() {
    isPrivacyPolicy1Checked = !isPrivacyPolicy1Checked;
    show(privacyPolicy1AgreementCheck, isPrivacyPolicy1Checked);
    UpdateOkButton();
}

void DialogSubscribeNews::OnPrivacyPolicy2AgreementCheckBoxClicked() {
    isPrivacyPolicy2Checked = !isPrivacyPolicy2Checked;
    show(privacyPolicy2AgreementCheck, isPrivacyPolicy2Checked);
    UpdateOkButton();
}

// Stored at once, so that closing the dialog any way keeps the request.
void DialogSubscribeNews::OnDoNotShowThisAgainCheckBoxClicked() {
    willHideSubscribeDialog = !willHideSubscribeDialog;
    world().prefs().setInt(app::GameConfigs::KEY_HIDE_SUBSCRIBE_DIALOG, willHideSubscribeDialog ? 1 : 0);
    world().prefs().save();
    show(doNotShowThisAgainCheck, willHideSubscribeDialog);
}

// The string is ignored; the retry of the no-internet dialog is bound to this same method, so each
// retry runs the whole connection check again.
void DialogSubscribeNews::OnButtonShowPrivacyPolicyClicked(const std::string& /*data*/) {
    auto* network = world().container().tryResolve<app::NetworkManager>();
    auto* web = world().container().tryResolve<WebviewManager>();
    if (network && network->IsConnect() && web) {
        FindWebviewFrame();
        if (auto* frame = mWebviewVantor.get()) {
            frame->setAsLastSibling();
            frame->setActive(true);
        }
        // Set before Show, so that loading reports made while the page opens already reach the
        // icon.
        web->onEnableIconLoading = engine::bindRef(this, &DialogSubscribeNews::OnEnableIconLoading);
        const std::string page = web->LinkPrivacyPolicy();
        setText(mTxtURL, page);
        web->Show(page, {.showTopBar = true}, engine::bindRef(this, &DialogSubscribeNews::OnCloseWebview));
        OnEnableIconLoading(true);
        return;
    }
    // Reached when offline, and also when either manager is not in the container.
    if (auto* manager = GameManager())
        manager->Dialogs().OpenNoInternet(
            {.onTryAgain = engine::bindRef(this, &DialogSubscribeNews::OnButtonShowPrivacyPolicyClicked),
             .closeWithEscape = true});
}

// Hides the icon as well as the frame, as the page may be closed while it is still loading.
void DialogSubscribeNews::OnCloseWebview() {
    show(mWebviewVantor, false);
    show(mIconLoading, false);
    PlayInterfaceSound(app::SFX_ID::CLOSE);
}

void DialogSubscribeNews::OnEnableIconLoading(bool status) {
    show(mIconLoading, status);
}

void DialogSubscribeNews::OnCloseAllDialog() {
    // The scene's dialogs are closed first; closeAction runs after that.
    if (auto* scene = CurrentScene())
        scene->CloseAllDialog("");
    if (closeAction)
        closeAction("");
}

// The strings are the names the fields and handlers are registered under. They are separate from
// the C++ identifiers, so renaming a member does not rename its entry. OnCloseWebview and
// OnEnableIconLoading have no entry, as they are bound in code when the web page is shown.
void DialogSubscribeNews::RegisterTemplateType() {
    engine::ComponentTypes::define<DialogSubscribeNews>("DialogSubscribeNews")
        .inherits<BaseGameDialog>()
        .field("emailInputField", &DialogSubscribeNews::emailInputField)
        .field("doNotShowThisAgainCheck", &DialogSubscribeNews::doNotShowThisAgainCheck)
        .field("privacyPolicy1AgreementCheck", &DialogSubscribeNews::privacyPolicy1AgreementCheck)
        .field("privacyPolicy2AgreementCheck", &DialogSubscribeNews::privacyPolicy2AgreementCheck)
        .field("txtTitle", &DialogSubscribeNews::txtTitle)
        .field("txtContent", &DialogSubscribeNews::txtContent)
        .field("txtPrivacyPolicy_1", &DialogSubscribeNews::txtPrivacyPolicy_1)
        .field("txtPrivacyPolicy_2", &DialogSubscribeNews::txtPrivacyPolicy_2)
        .field("txtDisagree", &DialogSubscribeNews::txtDisagree)
        .field("txtError", &DialogSubscribeNews::txtError)
        .field("txtEmailPlaceholder", &DialogSubscribeNews::txtEmailPlaceholder)
        .field("okButton", &DialogSubscribeNews::okButton)
        .method("OnButtonOkClicked", &DialogSubscribeNews::OnButtonOkClicked)
        .method("OnButtonShowPrivacyPolicyClicked", &DialogSubscribeNews::OnButtonShowPrivacyPolicyClicked)
        .method("OnDoNotShowThisAgainCheckBoxClicked",
                &DialogSubscribeNews::OnDoNotShowThisAgainCheckBoxClicked)
        .method("OnPrivacyPolicy1AgreementCheckBoxClicked",
                &DialogSubscribeNews::OnPrivacyPolicy1AgreementCheckBoxClicked)
        .method("OnPrivacyPolicy2AgreementCheckBoxClicked",
                &DialogSubscribeNews::OnPrivacyPolicy2AgreementCheckBoxClicked)
        .method("OnCloseAllDialog", &DialogSubscribeNews::OnCloseAllDialog);
}

}  // namespace engagement
