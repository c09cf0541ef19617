/*
 * Lets the user take back consent from a dialog. On enable the text is chosen by age group; Yes
 * clears the consent and age flags, saves the preferences and opens a notice with the result,
 * while No just closes. The withdrawal is stored before the notice is tried, so it stands even
 * when no notice can be opened. The two dialogs are tied together: resultNotice blocks a second
 * Yes, and closing the notice closes this dialog.
 */
#include "consent/DialogWithdrawConsent.h"

#include "app/DialogConfirmation.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "consent/UserAge.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"
#include "toolkit/MyLocalizationManager.h"

namespace consent {

using app::GameConfigs;
using MyClasses::MyLocalizationManager;

namespace {

// Changes ASCII letters only: the bytes of accented or non-Latin UTF-8 letters pass through as
// they are, so "né" becomes "Né".
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

std::string DialogWithdrawConsent::ContentText(bool underAge) {
    const char* first = underAge ? "_GDPR_WITHDRAW_UNDERAGE_1_OF_2" : "_GDPR_WITHDRAW_OVERAGE_1_OF_2";
    const char* second = underAge ? "_GDPR_WITHDRAW_UNDERAGE_2_OF_2" : "_GDPR_WITHDRAW_OVERAGE_2_OF_2";
    return MyLocalizationManager::LoadKey(first) + "\n\n" + MyLocalizationManager::LoadKey(second);
}

std::string DialogWithdrawConsent::ResultText(bool underAge) {
    return MyLocalizationManager::LoadKey(underAge ? "_GDPR_WITHDRAW_RESULT_UNDERAGE"
                                                   : "_GDPR_WITHDRAW_RESULT_OVERAGE");
}

void DialogWithdrawConsent::onEnable() {
    if (auto* text = content.get())
        text->setText(ContentText(IsUnderAge()));
}

void DialogWithdrawConsent::OnYesButtonPressed() {
    if (IsClosing() || resultNotice)
        return;
    // Read before the flags fall, so the result text speaks of the age group the user had at the
    // moment of the press.
    bool underAge = IsUnderAge();
    // The consent flag tells every collector (ads consent "false" among them) the moment it falls.
    GameConfigs::SetConsentAccepted(false);
    GameConfigs::SetAgeChanged(false);
    engine::World::current().prefs().save();

    auto* manager = GameManager();
    if (!manager)
        return;
    // Both the OK and the closing of the notice lead here, so the IsClosing test makes the later
    // call do nothing.
    auto backToSettings = engine::bindRef(this, [](DialogWithdrawConsent& d, const std::string&) {
        if (!d.IsClosing())
            d.OnCloseClicked("");
    });
    // The notice closes with its OK or the back key, and takes the withdrawal dialog with it: the user is
    // back where they were.
    auto* notice = manager->Dialogs().OpenConfirmation(
        {.title = upper(MyLocalizationManager::LoadKey("_GDPR_WITHDRAW_TITLE")),
         .content = ResultText(underAge),
         .contentAnchor = engine::TextAnchor::UpperCenter,
         .onConfirm = backToSettings,
         .logFailures = true});
    // The dialog then stays open with the flags already cleared, and as resultNotice is still
    // unset, another Yes tries the notice again.
    if (!notice)
        return;
    resultNotice = notice;
    notice->SetCanBeClosedIndirectly(false);
    notice->onClosePopDialogAction =
        engine::bindRef(this, [backToSettings](DialogWithdrawConsent& d, engine::SceneObject&) {
            // Runs while the notice is still on top: the withdrawal dialog goes right after it.
            d.CallActionDelay([backToSettings] { backToSettings(""); }, 0);
        });
    if (auto* caption = notice->txtPositiveButton.get())
        caption->setText(MyLocalizationManager::LoadKey("_DIALOG_BUTTON_OK"));
}

void DialogWithdrawConsent::OnNoButtonPressed() {
    if (!IsClosing())
        OnCloseClicked("");
}

void DialogWithdrawConsent::RegisterTemplateType() {
    using Self = DialogWithdrawConsent;
    engine::ComponentTypes::define<Self>("DialogWithdrawConsent")
        .inherits<app::BaseGameDialog>()
        .field("content", &Self::content)
        .method("OnYesButtonPressed", &Self::OnYesButtonPressed)
        .method("OnNoButtonPressed", &Self::OnNoButtonPressed);
}

}  // namespace consent
