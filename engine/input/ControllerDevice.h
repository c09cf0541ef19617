#pragma once

#include <string>
#include <vector>

#include "engine/input/ButtonState.h"

namespace engine {

// A raw game controller as the current frame sees it: numbered buttons and axes. A controller in the
// standard gamepad layout (see StandaloneInputModule) says so; any other (a joystick whose layout is not
// known) has buttons and axes in its own order. The game-controller library turns these into named
// controls.
class ControllerDevice {
  public:
    ControllerDevice(int id, std::string name, int buttonCount, int axisCount, bool standardLayout = true)
        : id_(id),
          name_(std::move(name)),
          standardLayout_(standardLayout),
          buttons_(buttonCount),
          axes_(axisCount, 0.0f) {}

    int id() const { return id_; }
    const std::string& name() const { return name_; }
    bool hasStandardLayout() const { return standardLayout_; }
    int buttonCount() const { return static_cast<int>(buttons_.size()); }
    int axisCount() const { return static_cast<int>(axes_.size()); }

    // Out-of-range buttons and axes read as released and 0.
    bool isButtonHeld(int button) const { return valid(button) && buttons_[button].held; }
    bool wasButtonPressed(int button) const { return valid(button) && buttons_[button].pressedThisFrame; }
    bool wasButtonReleased(int button) const { return valid(button) && buttons_[button].releasedThisFrame; }
    float axis(int index) const {
        return index >= 0 && index < axisCount() ? axes_[static_cast<size_t>(index)] : 0.0f;
    }

  private:
    friend class InputSystem;
    bool valid(int button) const { return button >= 0 && button < buttonCount(); }

    int id_;
    std::string name_;
    bool standardLayout_ = true;
    std::vector<ButtonState> buttons_;
    std::vector<float> axes_;
};

}  // namespace engine
