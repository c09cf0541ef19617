#include "menus/DialogSettings.h"

#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"

namespace menus {

void DialogSettings::Preconfigure(app::BaseGameScene* scene, std::shared_ptr<engine::AudioClip> music,
                                  const std::string& title, const std::vector<SettingsType>& enabledTypes) {
    owner_ = scene;
    music_ = std::move(music);
    enabledTypes_ = enabledTypes;
    if (auto* text = txtTitle.get())
        text->setText(title);
}

void DialogSettings::OnInviteClicked() {
    if (onBtnFBInvitedClicked)
        onBtnFBInvitedClicked("");
}

void DialogSettings::RegisterTemplateType() {
    engine::ComponentTypes::define<DialogSettings>("DialogSettings")
        .inherits<app::BaseGameDialog>()
        .field("txtTitle", &DialogSettings::txtTitle)
        .method("OnInviteClicked", &DialogSettings::OnInviteClicked);
}

}  // namespace menus
