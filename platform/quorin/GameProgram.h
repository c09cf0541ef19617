#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/quorin/SoundChip.h"

namespace quorin {

// Pad buttons, in the order of the key arrays the app passes.
enum Button : int {
    kButtonA = 0,
    kButtonB,
    kButtonC,
    kButtonX,
    kButtonY,
    kButtonZ,
    kButtonStart,
    kButtonMode,
    kButtonUp,
    kButtonDown,
    kButtonLeft,
    kButtonRight,
    kButtonRewind,  // the app's own key; the pad has no such button
    kKeyCount
};
using KeyArray = std::array<uint8_t, kKeyCount>;

// The program the machine runs: a gem hunt. Each player's square moves with the directions (A dashes,
// B shows a halo, C changes colour, X/Y/Z change the shape on a six-button pad); gems score points, a
// bouncing comet sends a player home, Start holds the game. Everything it knows lives in the memories
// it is given, so the machine state is all there is.
namespace program {

// Work-memory addresses (bus addresses) of the values the outside world reads.
constexpr uint32_t kScoreAddress = 0xFFBEF2;      // u32, binary-coded decimal
constexpr uint32_t kBestScoreAddress = 0x200004;  // u32 BCD in battery memory

struct Memories {
    uint8_t* work;     // 64 KiB
    uint8_t* battery;  // 8 KiB
    uint8_t* video;    // 64 KiB
    uint8_t* colours;  // 16 x (R, G, B, 0)
    std::span<const uint8_t> rom;
};

struct Pads {
    std::array<KeyArray, 2> keys{};
    bool sixButton = false;
};

void reset(const Memories& m);
SoundCue runFrame(const Memories& m, const Pads& pads);

uint32_t bcdAdd(uint32_t a, uint32_t b);

}  // namespace program
}  // namespace quorin
