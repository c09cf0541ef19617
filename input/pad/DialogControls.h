#pragma once

#include <string>

#include "app/BaseGameDialog.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace input {

// The help page of the on-screen controls: the picture of the stored button layout, and the ways on to
// the hardware controller's help page, the customisation instructions and the layout editor.
class DialogControls : public app::BaseGameDialog {
  public:
    std::string handheldTemplate = "Templates/Dialogs/DialogControlsHandheld";
    std::string customizeInstructionTemplate = "Templates/Dialogs/DialogCustomizeControlInstruction";
    std::string advancedControlTemplate = "Templates/Dialogs/DialogAdvancedControlSettings";
    engine::Ref<engine::SceneObject> layout3;
    engine::Ref<engine::SceneObject> layout6;

    // The three-button picture for 3, the six-button one for anything else.
    void SetButtonLayout(int layout);
    void OpenHandheldControllerInstruction();
    void OpenCustomizeControlInstruction();
    void OnButtonCustomizeClicked();
    void OnClickDPad() {}
    void OnClickLockDPad() {}

    void awake() override;
    void onEnable() override;
    static void RegisterTemplateType();

  private:
    void open(const std::string& path);
};

// The help page of the hardware controller: the key picture, whose second row (X, Y, Z) shows only for
// the six-button pad, and the way on to the controller mapping dialog.
class DialogControlsHandheld : public app::BaseGameDialog {
  public:
    std::string mappingTemplate = "Templates/Dialogs/DialogControllerMapping";
    engine::Ref<engine::SceneObject> secondLine;

    void SetButtonLayout(int layout);
    void OnBtnBackClicked();
    void OnCustomizeButtonClicked();

    void awake() override;
    void onEnable() override;
    static void RegisterTemplateType();
};

// The instructions of the customisation: always the six-button pictures.
class DialogCustomizeControlInstruction : public app::BaseGameDialog {
  public:
    engine::Ref<engine::SceneObject> layout_3;
    engine::Ref<engine::SceneObject> layout_6;
    engine::Ref<engine::SceneObject> layout_Combo;

    void onEnable() override;
    static void RegisterTemplateType();
};

// The stored button layout (3 or 6; 6 when nothing is stored).
int StoredButtonLayout(engine::World& world);

}  // namespace input
