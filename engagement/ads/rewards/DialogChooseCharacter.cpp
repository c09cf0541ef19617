/*
 * Offers the characters other than the current one and reports the one pressed. awake gathers the
 * entries by path, OnLoaded hides the current one, and a press closes the dialog before the
 * callback runs.
 */
#include "engagement/ads/rewards/DialogChooseCharacter.h"

#include <charconv>

#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"
#include "toolkit/MyLocalizationManager.h"

namespace engagement {

void DialogChooseCharacter::awake() {
    BaseGameDialog::awake();
    // Entries already assigned are kept, and the lookup by path is skipped.
    if (!Chars.empty())
        return;
    for (int i = 0; i < kCharacters; ++i)
        Chars.emplace_back(object().findChild("Panel/Chars/Char" + std::to_string(i)));
}

void DialogChooseCharacter::OnLoaded(const std::string& data) {
    BaseGameDialog::OnLoaded(data);
    if (auto* title = object().findChild("Panel/Header/Title"))
        if (auto* text = title->getComponent<engine::Text>())
            text->setText(MyClasses::MyLocalizationManager::LoadKey("_DIALOG_CHOOSE_CHARACTER_TITLE"));
    // Data "2" hides Char2 and shows the others. Empty or non-numeric data leaves -1, which
    // matches no entry, so all are shown.
    int current = -1;
    std::from_chars(data.data(), data.data() + data.size(), current);
    for (size_t i = 0; i < Chars.size(); ++i)
        if (auto* entry = Chars[i].get())
            entry->setActive(static_cast<int>(i) != current);
}

void DialogChooseCharacter::OnCharClick(int charpos) {
    // Ignores presses while the dialog is closing, so a double press reports one choice.
    if (IsClosing())
        return;
    auto chosen = ChoosedCallBack;
    OnCloseClicked(std::string());
    if (chosen)
        chosen(charpos);
}

void DialogChooseCharacter::RegisterTemplateType() {
    engine::ComponentTypes::define<DialogChooseCharacter>("DialogChooseCharacter")
        .inherits<app::BaseGameDialog>()
        .method("OnCharClick", &DialogChooseCharacter::OnCharClick);
}

}  // namespace engagement
