#pragma once

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// The setting that asks for the debug lines written per frame or per pointer move: "1" writes them.
inline constexpr const char* kDebugLogSetting = "debug.verbose";

inline bool debugLogOn(World& world) {
    return world.settings().get(kDebugLogSetting, "0") == "1";
}

// An info line of the engine log, written only when the world's settings ask for debug lines.
inline void debugLog(World& world, const std::string& text) {
    if (debugLogOn(world))
        Log::info(text);
}

}  // namespace engine
