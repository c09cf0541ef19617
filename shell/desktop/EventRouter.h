#pragma once

#include <SDL.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "shell/desktop/GameControllers.h"
#include "shell/desktop/PointerInput.h"

namespace shell::desktop {

// Hands what the window's event queue says to the engine: pointer, keys, typed text (SDL's text input,
// in its order) and controllers as input (taking effect at the next frame), focus and minimising as the
// application's focus and pause events, and closing the window (or the process being asked to stop) as
// quitting the application.
class EventRouter {
  public:
    explicit EventRouter(engine::World& world);

    void handle(const SDL_Event& event);

    // While minimised the app is paused: the loop runs no frames.
    bool minimised() const { return minimised_; }
    bool focused() const { return focused_; }
    PointerInput& pointer() { return pointer_; }
    // When on, the times (SDL's milliseconds) of the key, button and touch events handled are kept until
    // taken.
    void recordInputTimes(bool record) { recordInputTimes_ = record; }
    std::vector<uint32_t> takeInputTimes() { return std::exchange(inputTimes_, {}); }
    GameControllers& controllers() { return controllers_; }

  private:
    void key(const SDL_KeyboardEvent& key, bool down);
    void window(const SDL_WindowEvent& window);
    void setFocus(bool focused);
    void setMinimised(bool minimised);

    engine::World& world_;
    engine::InputSystem& input_;
    PointerInput pointer_;
    GameControllers controllers_;
    bool focused_ = true;
    bool minimised_ = false;
    bool recordInputTimes_ = false;
    std::vector<uint32_t> inputTimes_;
};

}  // namespace shell::desktop
