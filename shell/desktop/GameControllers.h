#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>

#include "engine/input/InputSystem.h"

namespace shell::desktop {

// Game controllers as the engine's raw controller devices, through SDL's game-controller support (which
// knows the pads' layouts). A device's id is SDL's instance id and its name SDL's name for it. Buttons
// and axes come in the standard gamepad layout that the UI's input module and the input script use:
//   buttons 0 A, 1 B, 2 X, 3 Y, 4 L1, 5 R1, 6 L2, 7 R2, 8 Select, 9 Start, 10 L3, 11 R3,
//           12 d-pad up, 13 down, 14 left, 15 right, 16 Home;
//   axes    0 left stick x, 1 left stick y, 2 right stick x, 3 right stick y (-1..1, x positive to the
//           right and y positive downwards, as the pad reports them), 4 left trigger, 5 right trigger
//           (0..1; past halfway they also hold L2 and R2).
// A joystick that SDL does not know as a game controller becomes a device without the standard layout:
// its own buttons and axes (-1..1) in its own order, under its SDL name.
// Needs SDL's game-controller subsystem.
class GameControllers {
  public:
    static constexpr int kButtonCount = 17;
    static constexpr int kAxisCount = 6;
    static constexpr float kTriggerPressed = 0.5f;

    explicit GameControllers(engine::InputSystem& input) : input_(input) {}
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    // True when the event was a controller event.
    bool handle(const SDL_Event& event);
    size_t openCount() const { return open_.size(); }

    // A pulse of the vibrator on every open controller that can rumble (both motors alike), where this SDL
    // offers rumble; amplitude -1 is the default strength, else 1..255. Answers how many took it.
    int rumble(int64_t milliseconds, int amplitude);
    // The motor strength (0..0xFFFF) of an amplitude.
    static uint16_t rumbleStrength(int amplitude);

    // The standard layout's button for an SDL button; -1 for buttons it has no place for.
    static int standardButton(int sdlButton);

  private:
    void added(int deviceIndex);
    void joystickAdded(int deviceIndex);
    bool joystickEvent(const SDL_Event& event);
    void removed(SDL_JoystickID id);
    void axis(SDL_JoystickID id, int sdlAxis, Sint16 raw);

    engine::InputSystem& input_;
    std::map<SDL_JoystickID, SDL_GameController*> open_;
    std::map<SDL_JoystickID, SDL_Joystick*> joysticks_;  // the ones without a controller mapping
};

}  // namespace shell::desktop
