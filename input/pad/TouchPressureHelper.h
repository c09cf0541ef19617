#pragma once

#include "engine/core/Behaviour.h"

namespace input {

// Touch state by finger for the whole run. The pressure values are the main menu's slide items' own; here
// only the finger query and the two pressure hooks that do nothing on this device.
class TouchPressureHelper : public engine::Behaviour {
  public:
    static constexpr int PEEK = 1001;
    static constexpr int POP = 1002;

    float currentPressure = 0;
    float deltaPressurePerSecond = 2;
    float maximumPossiblePressure = 2;

    // The helper of the run, made on its own object on first use.
    static TouchPressureHelper& Instance();

    // True while a touch of that finger is down (in the current touches and not ended).
    bool isPressed(int fingerId) const;
    // Writes a log line; this device has no pressure-driven vibration.
    void touch3DVibrate(int kind);
    // Does nothing: pressure support is the device's.
    void touchPressureSupported(bool supported);

    void awake() override;
    static void RegisterTemplateType();
};

}  // namespace input
