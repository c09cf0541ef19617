#pragma once

namespace app {

// The interface sounds, indexing AudioController::sfxClip.
enum class SFX_ID { SELECT = 0, CANCEL = 1, OPEN = 2, CLOSE = 3, POP = 4 };

}  // namespace app
