#pragma once

#include <functional>
#include <string>

#include "app/BaseGameDialog.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class InputField;
class SceneObject;
class Text;
}  // namespace engine

namespace engagement {

// The newsletter sign-up dialog: an e-mail address, two privacy agreements that both must be ticked before
// the address may go, the privacy policy in the in-app web view, and a box to never see the prompt again
// (stored at once). It sends nothing itself: a valid address goes to onSubscribe; the opener closes it.
class DialogSubscribeNews : public app::BaseGameDialog {
  public:
    std::function<void(const std::string&)> onSubscribe;

    engine::Ref<engine::InputField> emailInputField;
    engine::Ref<engine::SceneObject> doNotShowThisAgainCheck;
    engine::Ref<engine::SceneObject> privacyPolicy1AgreementCheck;
    engine::Ref<engine::SceneObject> privacyPolicy2AgreementCheck;
    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Text> txtContent;
    engine::Ref<engine::Text> txtPrivacyPolicy_1;
    engine::Ref<engine::Text> txtPrivacyPolicy_2;
    engine::Ref<engine::Text> txtDisagree;
    engine::Ref<engine::Text> txtError;
    engine::Ref<engine::Text> txtEmailPlaceholder;
    engine::Ref<engine::Button> okButton;

    bool isPrivacyPolicy1Checked = false;
    bool isPrivacyPolicy2Checked = false;
    bool willHideSubscribeDialog = false;

    // Valid exactly when there is an at sign that is not the first character and a dot somewhere after it.
    static bool IsValidEmail(const std::string& email);

    void OnButtonOkClicked();
    void OnButtonShowPrivacyPolicyClicked(const std::string& data);
    void OnDoNotShowThisAgainCheckBoxClicked();
    void OnPrivacyPolicy1AgreementCheckBoxClicked();
    void OnPrivacyPolicy2AgreementCheckBoxClicked();
    void OnCloseAllDialog();
    void OnCloseWebview();
    void OnEnableIconLoading(bool status);

    void onEnable() override;
    void start() override;

    static void RegisterTemplateType();

  private:
    void UpdateOkButton();
    void FindWebviewFrame();

    engine::Ref<engine::SceneObject> mWebviewVantor;
    engine::Ref<engine::SceneObject> mWebviewRectTrans;
    engine::Ref<engine::SceneObject> mIconLoading;
    engine::Ref<engine::Text> mTxtURL;
};

}  // namespace engagement
