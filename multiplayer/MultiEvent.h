#pragma once

namespace multiplayer {

// What the match tells its listeners about the connection and the other player.
enum class MultiEvent {
    CONNECTING = 0,
    CONNECTION_SUCCESS = 1,
    CONNECTION_FAILED = 2,
    CONNECTION_LOST = 3,
    LOGIN_SUCCESS = 4,
    LOGIN_FAILED = 5,
    STATUS_CHANGED = 6,
    PLAYER_PAUSED = 7,
    PLAYER_RESUMED = 8,
    PLAYER_LEAVE = 9,
    PLAYER_JOIN = 10,
    INGAME_READY = 11,
    INGAME_PAUSE = 12,
    INGAME_RESUME = 13,
};

}  // namespace multiplayer
