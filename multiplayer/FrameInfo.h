#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace multiplayer {

// One lockstep frame of a match: its index and the two players' key arrays (13 bytes each); an input
// that is absent leaves that player's keys as they were.
struct FrameInfo {
    using Keys = std::array<uint8_t, 13>;
    int frame = 0;
    std::optional<Keys> input1;
    std::optional<Keys> input2;
};

}  // namespace multiplayer
