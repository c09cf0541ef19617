#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/quorin/RomImage.h"

namespace tools {

// The game this build wraps: its cartridge images, one per language version.
namespace velmora {

constexpr const char* kTitle = "VELMORA";
// The game id in every Velmora image; the app passes it with each save-state load.
constexpr uint32_t kGameId = 0x5E1A0C17;
// The language codes of the images, as the per-game configuration lists them.
inline const std::vector<std::string>& regions() {
    static const std::vector<std::string> codes = {"EN", "EU"};
    return codes;
}

// The body of an image (everything after the header), for a region.
std::vector<uint8_t> body(const std::string& region);
// The whole image for a region.
std::vector<uint8_t> image(const std::string& region);
// The resource file name of a region's image ("R_EN.bin").
std::string fileName(const std::string& region);

}  // namespace velmora
}  // namespace tools
