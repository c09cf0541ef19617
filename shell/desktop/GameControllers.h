#pragma once

#include <SDL.h>

#include <map>

#include "engine/input/InputSystem.h"

namespace shell::desktop {

// Game controllers as the engine's raw controller devices, through SDL's game-controller support (which
// gives every known pad the same layout). A device's id is SDL's instance id and its name SDL's name for
// it; its buttons are numbered as SDL_GameControllerButton (A, B, X, Y, Back, Guide, Start, left stick,
// right stick, left and right shoulder, d-pad up, down, left, right, ...) and its axes as
// SDL_GameControllerAxis (left x, left y, right x, right y, left trigger, right trigger). Axes are raw, as
// the pad reports them: sticks read -1..1 with x positive to the right and y positive downwards;
// triggers read 0..1.
// Needs SDL's game-controller subsystem.
class GameControllers {
  public:
    static constexpr int kButtonCount = SDL_CONTROLLER_BUTTON_MAX;
    static constexpr int kAxisCount = SDL_CONTROLLER_AXIS_MAX;

    explicit GameControllers(engine::InputSystem& input) : input_(input) {}
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    // True when the event was a controller event.
    bool handle(const SDL_Event& event);
    size_t openCount() const { return open_.size(); }

    static float axisValue(Sint16 raw);

  private:
    void added(int deviceIndex);
    void removed(SDL_JoystickID id);

    engine::InputSystem& input_;
    std::map<SDL_JoystickID, SDL_GameController*> open_;
};

}  // namespace shell::desktop
