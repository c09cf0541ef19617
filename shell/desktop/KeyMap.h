#pragma once

#include <SDL.h>

#include "engine/input/KeyCode.h"

namespace shell::desktop {

// The engine's key for a key of the keyboard (by its meaning in the current layout, so that "A" is the
// key that types an A); KeyCode::None for keys the engine has no name for.
engine::KeyCode keyCodeOf(SDL_Keycode key);

}  // namespace shell::desktop
