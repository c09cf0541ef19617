/*
 * Holds the vibration mode in the world's run state and checks it before each pulse. The
 * preferences are read once, on first use, and written only by SaveVibrationSetting().
 */
#include "input/HapticTouch.h"

#include <string>

#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "toolkit/OstrineDebug.h"

namespace input {

namespace {

struct Run {
    bool initialised = false;
    int mode = HapticTouch::OFF;
};

// The setters come through here too, so the stored mode is loaded before they overwrite it and
// cannot replace their value later.
Run& run() {
    Run& r = engine::World::current().runState<Run>();
    if (!r.initialised) {
        r.mode = engine::World::current().prefs().getInt(HapticTouch::KEY_VIBRATION_MODE, HapticTouch::OFF);
        r.initialised = true;
    }
    return r;
}

}  // namespace

// Returns a reference, so assigning to it changes the mode for the run without storing it.
int& HapticTouch::mode() {
    return run().mode;
}

void HapticTouch::Vibrate() {
    int mode = HapticTouch::mode();
    if (mode == STRONG)
        Vibrate(20, -1);
    else if (mode == WEAK)
        Vibrate(10, -1);
}

void HapticTouch::Vibrate(int64_t milliseconds, int amplitude) {
    if (mode() == OFF)
        return;
    app::OstrineDebug::Log(
        "CONTROL", "Vibrate " + std::to_string(milliseconds) + " ms, amplitude " + std::to_string(amplitude));
}

void HapticTouch::SetTemporaryVibrationMode(int mode) {
    run().mode = mode;
}

void HapticTouch::SaveVibrationSetting(int mode) {
    run().mode = mode;
    engine::World::current().prefs().setInt(KEY_VIBRATION_MODE, mode);
}

}  // namespace input
