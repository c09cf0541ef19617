#pragma once

#include <string>
#include <utility>

namespace multiplayer {

// Tells the caller why, when it asked to know.
inline void setError(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

}  // namespace multiplayer
