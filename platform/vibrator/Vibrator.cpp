/*
 * Records vibration calls and passes those with a positive length to the front's motor, when one
 * is set; FindClass hands out the controller by its class name.
 */
#include "platform/vibrator/Vibrator.h"

#include <algorithm>

#include "engine/core/World.h"

namespace platform::vibrator {

VibratorController& VibratorController::of(engine::World& world) {
    return world.runState<VibratorController>();
}

void VibratorController::Vibrate(int64_t milliseconds, int amplitude) {
    pulses_.push_back({milliseconds, amplitude});
    if (milliseconds <= 0 || !motor)
        return;
    // The default is -1, which the clamp would turn into 1, the weakest pulse.
    if (amplitude != kDefaultAmplitude)
        amplitude = std::clamp(amplitude, 1, kMaxAmplitude);
    motor({milliseconds, amplitude});
}

VibratorController* FindClass(engine::World& world, std::string_view fullName) {
    auto& vibrator = VibratorController::of(world);
    return vibrator.available && fullName == kVibratorClass ? &vibrator : nullptr;
}

}  // namespace platform::vibrator
