#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

// The custom vibrator plug-in, as this machine stands in for it: the phone system's class that the app
// looks up by its full name, with one static call that asks for a pulse of a length and an amplitude.
// Every pulse is recorded; where the front has a motor (the desktop: a game controller that can rumble)
// the pulse drives it too.
namespace platform::vibrator {

// The plug-in's class as the app names it.
inline constexpr const char* kVibratorClass = "app.ostrine.customvibrationcontroller.VibratorController";
// The amplitude that asks for the device's own default strength.
inline constexpr int kDefaultAmplitude = -1;
// The strongest amplitude a caller may ask for; 1 is the weakest.
inline constexpr int kMaxAmplitude = 255;

struct Pulse {
    int64_t milliseconds = 0;
    int amplitude = kDefaultAmplitude;
    bool operator==(const Pulse&) const = default;
};

// The plug-in class of one world.
class VibratorController {
  public:
    // The class of a world, made on first use; it lives as long as the world.
    static VibratorController& of(engine::World& world);

    // False makes the class missing: a lookup finds nothing (another platform, an old plug-in).
    bool available = true;
    // The front's motor, or nothing. Called with each pulse after it is recorded.
    std::function<void(const Pulse&)> motor;

    // The static "Vibrate" of the plug-in: records the call as it came. The motor runs only for a length
    // of 1 ms or more, with an amplitude other than the default held to 1..kMaxAmplitude.
    void Vibrate(int64_t milliseconds, int amplitude);

    const std::vector<Pulse>& Pulses() const { return pulses_; }
    void ClearPulses() { pulses_.clear(); }

  private:
    std::vector<Pulse> pulses_;
};

// The bridge to the phone system's classes: the class of that full name, or nullptr when there is none.
VibratorController* FindClass(engine::World& world, std::string_view fullName);

}  // namespace platform::vibrator
