#pragma once

#include <string_view>
#include <vector>

#include "engine/input/InputSystem.h"

namespace engine {

// The current world's input as game code reads it (see InputSystem for how it is fed and when it
// changes). Screen positions are pixels from the bottom-left corner.
class Input {
  public:
    static InputSystem& system();

    static bool getKey(KeyCode code) { return system().isKeyHeld(code); }
    static bool getKeyDown(KeyCode code) { return system().wasKeyPressed(code); }
    static bool getKeyUp(KeyCode code) { return system().wasKeyReleased(code); }
    static bool anyKey() { return system().anyKeyHeld(); }
    static bool anyKeyDown() { return system().anyKeyPressed(); }

    // Named buttons: "Cancel" is Escape (the back key), "Submit" is Return, the keypad's Enter or Space.
    // An unknown name reads as never pressed.
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);

    static int touchCount() { return system().touchCount(); }
    static const Touch& getTouch(int index) { return system().touches().at(static_cast<size_t>(index)); }
    static const std::vector<Touch>& touches() { return system().touches(); }

    static Vector2 mousePosition() { return system().mousePosition(); }
    static bool getMouseButton(int button) { return system().isMouseButtonHeld(button); }
    static bool getMouseButtonDown(int button) { return system().wasMouseButtonPressed(button); }
    static bool getMouseButtonUp(int button) { return system().wasMouseButtonReleased(button); }

    static const std::vector<ControllerDevice>& controllers() { return system().controllers(); }
};

}  // namespace engine
