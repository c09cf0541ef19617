#include "input/pad/HapticTouch.h"

#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "platform/vibrator/Vibrator.h"
#include "toolkit/MyLocalizationManager.h"

namespace input {

HapticTouch::Run& HapticTouch::run() {
    return engine::World::current().runState<Run>();
}

void HapticTouch::Initialise() {
    auto& world = engine::World::current();
    Run& r = run();
    r.hapticTouchClass = platform::vibrator::FindClass(world, platform::vibrator::kVibratorClass);
    // The stored mode is read once a run: a mode picked for the moment stays in force when the class is
    // looked up again.
    if (!r.initialised)
        r.mode = world.prefs().getInt(KEY_VIBRATION_MODE, OFF);
    r.initialised = true;
}

void HapticTouch::Vibrate(int64_t milliseconds, int amplitude) {
    if (!hapticTouchClass())
        Initialise();
    auto* plugin = hapticTouchClass();
    if (mode() == OFF || !plugin)
        return;
    plugin->Vibrate(milliseconds, amplitude);
}

void HapticTouch::Vibrate() {
    if (!hapticTouchClass())
        Initialise();
    if (mode() == STRONG)
        Vibrate(kStrongPulse, kDefaultAmplitude);
    else if (mode() == WEAK)
        Vibrate(kWeakPulse, kDefaultAmplitude);
}

void HapticTouch::SetTemporaryVibrationMode(int newMode) {
    // Woken first, so that a later first pulse does not put the stored mode back.
    if (!initialised())
        Initialise();
    mode() = newMode;
}

void HapticTouch::SaveVibrationSetting(int newMode) {
    if (!initialised())
        Initialise();
    mode() = newMode;
    engine::World::current().prefs().setInt(KEY_VIBRATION_MODE, newMode);
}

void HapticTouch::SwitchMode() {
    if (!initialised())
        Initialise();
    SaveVibrationSetting(mode() >= STRONG || mode() < OFF ? OFF : mode() + 1);
}

std::string HapticTouch::ModeName() {
    using MyClasses::MyLocalizationManager;
    switch (mode()) {
        case OFF:
            return MyLocalizationManager::LoadKey("_HAPTIC_OFF");
        case WEAK:
            return MyLocalizationManager::LoadKey("_HAPTIC_WEAK");
        default:
            return MyLocalizationManager::LoadKey("_HAPTIC_STRONG");
    }
}

void HapticTouch::onEnable() {
    if (!initialised())
        Initialise();
}

}  // namespace input
