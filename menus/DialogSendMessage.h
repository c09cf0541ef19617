#pragma once

#include <string>

#include "app/BaseGameDialog.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
class InputField;
class Toggle;
}  // namespace engine

namespace menus {

// The contact form: an e-mail address, a message and a send button that is enabled (and not greyed) only
// for an address with an at sign and a message that is not empty. No service takes the message: send says
// so in a notice and keeps the form as typed.
class DialogSendMessage : public app::BaseGameDialog {
  public:
    static constexpr const char* kNotSentKey = "_SEND_MESSAGE_NOT_SENT";

    engine::Ref<engine::Toggle> tgVANTORUpdates;
    engine::Ref<engine::Button> btnSend;
    engine::Ref<engine::InputField> inputEmail, inputMessage;
    engine::Ref<engine::Image> btnSendImg;
    bool isEmailValid = false;
    bool isMessageValid = false;

    static bool IsEmailValid(const std::string& email) { return email.find('@') != std::string::npos; }

    void OnEmailFieldChange(const std::string& unused);
    void OnMessageFieldChange(const std::string& unused);
    void OnBtnSendClicked();
    void OnBtnCloseClicked();

    void start() override;

    static void RegisterTemplateType();

  private:
    void RefreshSendButton();
};

}  // namespace menus
