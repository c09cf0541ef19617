/*
 * Keeps the contact form's send button in step with its two fields. Each field's change handler
 * works out its own flag and then calls RefreshSendButton, which combines both flags into the
 * button's look and state.
 */
#include "menus/DialogSendMessage.h"

#include "app/GameManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "toolkit/MyAssetManager.h"
#include "toolkit/MyLocalizationManager.h"

namespace menus {

// Both flags start false, so the button is disabled until the change handlers have accepted both
// fields, even if a field already holds text.
void DialogSendMessage::start() {
    BaseGameDialog::start();
    if (auto* button = btnSend.get())
        btnSendImg = button->object().getComponent<engine::Image>();
    isEmailValid = false;
    isMessageValid = false;
    RefreshSendButton();
}

void DialogSendMessage::RefreshSendButton() {
    const bool ready = isEmailValid && isMessageValid;
    // A null material gives the image its normal look back; the grey one is set as long as either
    // flag is false.
    if (auto* image = btnSendImg.get())
        image->material = ready ? nullptr : MyClasses::MyAssetManager::Get2DGrayScale();
    if (auto* button = btnSend.get())
        button->setInteractable(ready);
}

// Reads the field itself and ignores the argument. A missing field counts as invalid. The test is
// only for an at sign: "a@b" passes and "ab" does not.
void DialogSendMessage::OnEmailFieldChange(const std::string& /*unused*/) {
    auto* field = inputEmail.get();
    isEmailValid = field && IsEmailValid(field->text());
    RefreshSendButton();
}

// Any character will do, a single space included, since only an empty text is refused.
void DialogSendMessage::OnMessageFieldChange(const std::string& /*unused*/) {
    auto* field = inputMessage.get();
    isMessageValid = field && !field->text().empty();
    RefreshSendButton();
}

void DialogSendMessage::OnBtnSendClicked() {
    // Nothing can take the message: the form stays, with what was typed, behind a notice that says so.
    if (auto* manager = GameManager())
        manager->Dialogs().OpenConfirmation({
            .content = MyClasses::MyLocalizationManager::LoadKey(kNotSentKey),
            .showHeader = false,
            .keepParentVisible = true,
        });
}

void DialogSendMessage::OnBtnCloseClicked() {
    OnCloseClicked(std::string("true"));
}

// btnSendImg is not listed, because start() takes it from the send button's own object.
void DialogSendMessage::RegisterTemplateType() {
    engine::ComponentTypes::define<DialogSendMessage>("DialogSendMessage")
        .inherits<app::BaseGameDialog>()
        .field("btnSend", &DialogSendMessage::btnSend)
        .field("inputEmail", &DialogSendMessage::inputEmail)
        .field("inputMessage", &DialogSendMessage::inputMessage)
        .field("tgVANTORUpdates", &DialogSendMessage::tgVANTORUpdates)
        .method("OnEmailFieldChange", &DialogSendMessage::OnEmailFieldChange)
        .method("OnMessageFieldChange", &DialogSendMessage::OnMessageFieldChange)
        .method("OnBtnSendClicked", &DialogSendMessage::OnBtnSendClicked)
        .method("OnBtnCloseClicked", &DialogSendMessage::OnBtnCloseClicked);
}

}  // namespace menus
