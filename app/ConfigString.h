#pragma once

#include <string>

namespace app {

// The per-game configuration document, compiled into the app from resources/Configs/GameConfig.json:
// one JSON object whose values are all strings.
struct ConfigString {
    static std::string value;  // compiled in: the same document for every world
};

}  // namespace app
