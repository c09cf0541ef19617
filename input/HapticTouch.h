#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

namespace input {

// The vibration setting of the on-screen pad's editor: off, weak or strong, kept in "KEY_VIBRATION_MODE".
// A mode picked in the editor is in force at once and stored only when the editor stores it.
class HapticTouch : public engine::Behaviour {
  public:
    static constexpr int OFF = 0;
    static constexpr int WEAK = 1;
    static constexpr int STRONG = 2;
    static constexpr const char* KEY_VIBRATION_MODE = "KEY_VIBRATION_MODE";

    // The mode in force for this run (the stored one until another is set).
    static int& mode();
    // One pulse of the mode's length: 20 ms strong, 10 ms weak, none when off.
    static void Vibrate();
    static void Vibrate(int64_t milliseconds, int amplitude);
    static void SetTemporaryVibrationMode(int mode);
    static void SaveVibrationSetting(int mode);
};

}  // namespace input
