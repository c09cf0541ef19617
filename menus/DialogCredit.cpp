/*
 * Builds the credits text and puts it into the dialog each time the dialog is enabled, so the text
 * and its headings are loaded afresh at each showing.
 */
#include "menus/DialogCredit.h"

#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/TextFormat.h"

namespace menus {

std::string DialogCredit::CreditsText() {
    using MyClasses::MyLocalizationManager;
    // Wraps a localised heading in rich-text colour tags. The order of the four calls below
    // decides which placeholder each heading fills.
    auto heading = [](const char* key) {
        return std::string("<color=") + kHeadingColour + ">" + MyLocalizationManager::LoadKey(key) +
               "</color>";
    };
    return MyClasses::FormatText(MyLocalizationManager::GetCredits(),
                                 {heading("_CREDITS_PUBLISHER"), heading("_CREDITS_DEVELOPER"),
                                  heading("_CREDITS_BRENWICK_TEAM"), heading("_CREDITS_ZRK_QA")});
}

void DialogCredit::onEnable() {
    BaseGameDialog::onEnable();
    if (auto* text = contentText.get())
        text->setText(CreditsText());
}

void DialogCredit::RegisterTemplateType() {
    engine::ComponentTypes::define<DialogCredit>("DialogCredit")
        .inherits<app::BaseGameDialog>()
        .field("contentText", &DialogCredit::contentText);
}

}  // namespace menus
