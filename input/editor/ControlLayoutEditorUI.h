#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Dropdown;
}

namespace input {

// A panel with the vibration choice and the button layout choice: when shown, the vibration list's
// caption reads "<label>: <chosen option>" and the layout list takes the stored layout as its index.
class ControlLayoutEditorUI : public engine::Behaviour {
  public:
    engine::Ref<engine::Dropdown> hapticDropdown;
    engine::Ref<engine::Dropdown> buttonLayoutDropdown;

    void onEnable() override;
    static void RegisterTemplateType();

  private:
    void showCaption();
};

// A window whose close button stores the touch action table and takes the window away.
class ControlSettingsWindow : public engine::Behaviour {
  public:
    void OnClickClose();
    void OnClickTellMeMore() {}
    void OnSliderSensitivyChange() {}

    static void RegisterTemplateType();
};

}  // namespace input
