#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/BaseGameDialog.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class Text;
}  // namespace engine

namespace menus {

// The rows the options dialog can show.
enum class SettingsType {
    GameCenter = 0,
    GooglePlus = 1,
    Invite = 2,
    Sound = 3,
    Language = 4,
    Music = 5,
    Graphics = 6,
    Notification = 7,
    ControlSettings = 8,
};

// The options dialog. So far: the scene that opened it, its title and the rows it is to show, and the
// invite callback; the rows themselves come with the menus subsystem.
class DialogSettings : public app::BaseGameDialog {
  public:
    engine::Ref<engine::Text> txtTitle;
    std::string touchControlsTemplate = "Templates/Dialogs/DialogControls";
    std::string controllerMappingTemplate = "Templates/Dialogs/DialogControllerMapping";
    std::function<void(const std::string&)> onBtnFBInvitedClicked;

    void Preconfigure(app::BaseGameScene* scene, std::shared_ptr<engine::AudioClip> music,
                      const std::string& title, const std::vector<SettingsType>& enabledTypes);

    app::BaseGameScene* OwnerScene() const { return owner_.get(); }
    const std::vector<SettingsType>& EnabledTypes() const { return enabledTypes_; }
    void OnInviteClicked();
    // The controls row: the touch controls' help page while the touch screen is the input, the
    // controller mapping dialog while a hardware controller is.
    void OnClickControl();

    static void RegisterTemplateType();

  private:
    engine::Ref<app::BaseGameScene> owner_;
    std::shared_ptr<engine::AudioClip> music_;
    std::vector<SettingsType> enabledTypes_;
};

}  // namespace menus
