#pragma once

namespace multiplayer {

// The match's template types.
void RegisterMultiplayerTypes();

}  // namespace multiplayer
