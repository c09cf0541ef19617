#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/Behaviour.h"

namespace input {

// The per-player key arrays the emulator core reads: two arrays of 13 bytes, byte i set while console
// button i is down. The app core's template carries it disabled; the menus enable it. Rebuilding the
// arrays from the touch controls and the controllers comes with the controls subsystem.
class GameInputController : public engine::Behaviour {
  public:
    enum BUTTON {
        BTN_A = 0,
        BTN_B,
        BTN_C,
        BTN_X,
        BTN_Y,
        BTN_Z,
        BTN_START,
        BTN_MODE,
        BTN_UP,
        BTN_DOWN,
        BTN_LEFT,
        BTN_RIGHT,
        BTN_REWIND,
    };
    static constexpr int kKeyCount = 13;
    using Keys = std::array<uint8_t, kKeyCount>;

    static inline std::array<Keys, 2> PlayerKeys{};

    using OnInputChange = std::function<void()>;

    // While false the per-frame update does nothing.
    bool isEnableUpdate = true;

    // Replaces the callback that runs when player 1's keys changed in a frame.
    void SetCBInputHasChange(OnInputChange callback) { cbInputHasChange = std::move(callback); }

    void update() override;

  protected:
    OnInputChange cbInputHasChange;
};

}  // namespace input
