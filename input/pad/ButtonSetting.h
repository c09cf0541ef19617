#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "platform/controls/Controls.h"

namespace engine {
class Text;
class Toggle;
}  // namespace engine

namespace input {

// One toggle of a touch remap panel: the on-screen control it stands for and its label.
class ButtonSetting : public engine::Behaviour {
  public:
    controls::ControlType _ControlType = controls::ControlType::None;
    engine::Ref<engine::Text> _TxtButton;
    engine::Ref<engine::Toggle> _Toggle;  // the toggle on the same object unless the template names one
    std::function<void(ButtonSetting*)> OnChangeValueEvent;

    controls::ControlType ControlType() const { return _ControlType; }
    std::string ButtonName() const;
    void SetButtonName(const std::string& name);
    bool IsOn() const;
    void SetIsOn(bool on);
    // Switches the toggle without telling anyone.
    void SetIsOnQuietly(bool on);

    // Bound to the toggle's change: tells OnChangeValueEvent, when set.
    void OnChangeValue();

    void awake() override;
    static void RegisterTemplateType();
};

// A touch remap panel: turning one toggle on and then another swaps the two controls' buttons in the
// input controller's touch-remap table; then every toggle is off again with fresh labels.
class ButtonSettingGroup : public engine::Behaviour {
  public:
    std::vector<engine::Ref<ButtonSetting>> _ButtonSettingList;
    engine::Ref<ButtonSetting> _LastSelectedButton;

    // Every toggle off, labelled with its control's button name, and reporting to this group.
    void InitDefault();
    void OnBtnSettingGrpChangeValue(ButtonSetting* setting);

    void start() override;
    static void RegisterTemplateType();
};

// A behaviour with no state and nothing to do, kept so that templates may carry it.
class GravityController : public engine::Behaviour {
  public:
    static void RegisterTemplateType();
};

}  // namespace input
