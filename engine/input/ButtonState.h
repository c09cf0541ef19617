#pragma once

namespace engine {

// One key or button as the current frame sees it.
struct ButtonState {
    bool held = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;

    bool changedThisFrame() const { return pressedThisFrame || releasedThisFrame; }
};

}  // namespace engine
