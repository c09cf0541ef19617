#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>

#include "engine/input/InputSystem.h"
#include "shell/desktop/Letterbox.h"

namespace shell::desktop {

// The window's mouse and touch screen as the engine's touches. The mouse is a finger while its primary
// button is down (and also the engine's mouse, button and position); each finger on a touch screen is one
// touch. Finger ids are the lowest free ones, shared between the mouse and real fingers, as a phone
// numbers its touches. Positions go through the letterbox into screen pixels; a press in the bars
// starts nothing.
class PointerInput {
  public:
    explicit PointerInput(engine::InputSystem& input) : input_(input) {}

    // The letterbox in window coordinates (those of mouse events).
    void setLetterbox(const Letterbox& box) { box_ = box; }
    const Letterbox& letterbox() const { return box_; }

    // True when the event was a pointer event.
    bool handle(const SDL_Event& event);
    // Ends every touch as cancelled (the window lost the pointer, for example to another window).
    void cancelAll();

  private:
    void mouseMotion(const SDL_MouseMotionEvent& motion);
    void mouseButton(const SDL_MouseButtonEvent& button, bool down);
    void finger(const SDL_TouchFingerEvent& finger);
    int takeFingerId();
    void freeFingerId(int id);
    static engine::Vector2 pixelCentre(int x, int y) {
        return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
    }

    engine::InputSystem& input_;
    Letterbox box_;
    std::optional<int> mouseFinger_;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
    uint64_t usedIds_ = 0;  // bit n: finger id n is down
};

}  // namespace shell::desktop
