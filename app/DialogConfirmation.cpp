/*
 * Shows a message and, on OK, closes the dialog and then calls confirmAction with confirmData. The
 * open data is only searched for the word that hides the OK button and is not kept, so confirmData
 * has to be set separately.
 */
#include "app/DialogConfirmation.h"

#include "app/GameManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"
#include "toolkit/MyLocalizationManager.h"

namespace app {

void DialogConfirmation::awake() {
    ShowTextOfKey(txtTitle.get());
    ShowTextOfKey(txtContent.get());
    ShowTextOfKey(txtPositiveButton.get());
}

void DialogConfirmation::OnLoaded(const std::string& data) {
    // Searches for a substring, so the word also works inside longer data such as
    // "abc,no_ok_button". Other data leaves the button as the template has it.
    if (data.find(kNoOkButton) != std::string::npos)
        if (engine::SceneObject* ok = btnOK.get())
            ok->setActive(false);
}

void DialogConfirmation::OnButtonClicked() {
    if (IsClosing())
        return;
    PlayInterfaceSound(SFX_ID::SELECT);
    OnCloseClicked(std::string(NO_SFX));
    if (auto action = confirmAction)
        action(confirmData);
    // Recognises the sign-in dialog by its displayed title, compared with the localized text of
    // the key; a dialog with another title leaves the reference alone. This runs after
    // confirmAction, so it sees any title the callback has set.
    if (engine::Text* title = txtTitle.get())
        if (title->text() == MyClasses::MyLocalizationManager::LoadKey("_SIGN_IN_APPLE_ID"))
            app::GameManager::dialogCheckingCallbackGameCenter().reset();
}

void DialogConfirmation::ActiveCloseButton(bool isActive) {
    if (engine::SceneObject* button = btnClose.get())
        button->setActive(isActive);
}

void DialogConfirmation::SetHeaderVisibility(bool shouldShow) {
    if (engine::SceneObject* bar = header.get())
        bar->setActive(shouldShow);
}

void DialogConfirmation::setAlignLeft(engine::TextAnchor textAlign) {
    if (engine::Text* content = txtContent.get())
        content->alignment = textAlign;
}

void DialogConfirmation::FinishedLoading(const std::string& /*data*/) {
    // Goes straight to the close, without the sound, the closing check and the confirmAction call
    // of OnButtonClicked.
    OnCloseClicked(std::string("true"));
}

void DialogConfirmation::RegisterTemplateType() {
    using Self = DialogConfirmation;
    engine::ComponentTypes::define<Self>("DialogConfirmation")
        .inherits<BaseGameDialog>()
        .field("txtTitle", &Self::txtTitle)
        .field("txtContent", &Self::txtContent)
        .field("isAlignCenter", &Self::isAlignCenter)
        .field("txtPositiveButton", &Self::txtPositiveButton)
        .field("header", &Self::header)
        .field("btnClose", &Self::btnClose)
        .field("btnOK", &Self::btnOK)
        .field("confirmData", &Self::confirmData)
        .method("OnButtonClicked", &Self::OnButtonClicked)
        .method("ActiveCloseButton", &Self::ActiveCloseButton)
        .method("SetHeaderVisibility", &Self::SetHeaderVisibility)
        .method("FinishedLoading", &Self::FinishedLoading);
}

}  // namespace app
