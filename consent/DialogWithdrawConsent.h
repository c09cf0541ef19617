#pragma once

#include "app/BaseGameDialog.h"

namespace engine {
class Text;
}

namespace app {
class DialogConfirmation;
}

namespace consent {

// Withdrawal of consent, from the settings. Yes withdraws consent and the age (what consent allowed stops
// at once, through the consent flag) and shows the result; No closes.
class DialogWithdrawConsent : public app::BaseGameDialog {
  public:
    engine::Ref<engine::Text> content;
    // The result notice while it is on show.
    engine::Ref<app::DialogConfirmation> resultNotice;

    static std::string ContentText(bool underAge);
    static std::string ResultText(bool underAge);

    void OnYesButtonPressed();
    void OnNoButtonPressed();

    void onEnable() override;

    static void RegisterTemplateType();
};

}  // namespace consent
