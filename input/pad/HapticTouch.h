#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"

namespace platform::vibrator {
class VibratorController;
}

namespace input {

// The vibration setting (off, weak, strong, stored under KEY_VIBRATION_MODE) and short pulses through the
// vibrator plug-in, whose length follows the mode. State and operations are shared by the whole run; a
// component only wakes the setting when it is enabled.
class HapticTouch : public engine::Behaviour {
  public:
    static constexpr int OFF = 0;
    static constexpr int WEAK = 1;
    static constexpr int STRONG = 2;
    static constexpr const char* KEY_VIBRATION_MODE = "KEY_VIBRATION_MODE";
    static constexpr int64_t kWeakPulse = 10;    // milliseconds
    static constexpr int64_t kStrongPulse = 20;  // milliseconds
    static constexpr int kDefaultAmplitude = -1;

    static int& mode() { return run().mode; }
    static bool& initialised() { return run().initialised; }
    // The plug-in class, or nullptr where the platform has none.
    static platform::vibrator::VibratorController* hapticTouchClass() { return run().hapticTouchClass; }

    // One pulse through the plug-in, unless the mode is off or there is no plug-in.
    static void Vibrate(int64_t milliseconds, int amplitude);
    // The mode's pulse: 20 ms strong, 10 ms weak, nothing off; the device's default amplitude.
    static void Vibrate();
    // The mode until it is saved or replaced; not stored.
    static void SetTemporaryVibrationMode(int newMode);
    static void SaveVibrationSetting(int newMode);
    // The next mode, strong wrapping to off; stored.
    static void SwitchMode();
    static std::string ModeName();

    void onEnable() override;

    struct Run {
        int mode = OFF;
        bool initialised = false;
        platform::vibrator::VibratorController* hapticTouchClass = nullptr;
    };
    static Run& run();

  private:
    static void Initialise();
};

}  // namespace input
