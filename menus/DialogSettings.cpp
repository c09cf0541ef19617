#include "menus/DialogSettings.h"

#include "app/DialogOpener.h"
#include "app/GameManager.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"
#include "input/runtime/GameInputController.h"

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

void DialogSettings::OnClickControl() {
    using Mode = input::GameInputController::InputMode;
    bool touch = input::GameInputController::currentInputMode() == Mode::TOUCH;
    app::GameManager* manager = GameManager();
    if (app::DialogOpener* opener = manager ? manager->DIALOG_OPENER() : nullptr)
        opener->OpenDialog(touch ? touchControlsTemplate : controllerMappingTemplate, "");
}

void DialogSettings::RegisterTemplateType() {
    engine::ComponentTypes::define<DialogSettings>("DialogSettings")
        .inherits<app::BaseGameDialog>()
        .field("txtTitle", &DialogSettings::txtTitle)
        .field("touchControlsTemplate", &DialogSettings::touchControlsTemplate)
        .field("controllerMappingTemplate", &DialogSettings::controllerMappingTemplate)
        .method("OnInviteClicked", &DialogSettings::OnInviteClicked)
        .method("OnClickControl", &DialogSettings::OnClickControl);
}

}  // namespace menus
