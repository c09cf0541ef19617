#include "input/GameInputController.h"

namespace input {

void GameInputController::update() {
    if (!isEnableUpdate)
        return;
    // The arrays keep their content until the touch controls and the controllers feed them.
}

}  // namespace input
