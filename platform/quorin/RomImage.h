#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorin {

// The cartridge image: a 64-byte header, then the body the resident program reads.
//
//   0  magic "QROM"           44  game id (u32): the same for every regional image of one game
//   4  format version (u16)   48  body size (u32); the image is exactly header + body
//   6  header size (u16)      52  reserved, zero
//   8  title, 32 bytes ASCII  60  CRC-32 of bytes 0..59 followed by the body
//  40  region, 4 bytes ASCII
namespace rom {
constexpr size_t kHeaderSize = 64;
constexpr uint16_t kFormatVersion = 1;
constexpr size_t kTitleOffset = 8;
constexpr size_t kTitleSize = 32;
constexpr size_t kRegionOffset = 40;
constexpr size_t kRegionSize = 4;
constexpr size_t kGameIdOffset = 44;
constexpr size_t kBodySizeOffset = 48;
constexpr size_t kChecksumOffset = 60;

// Body layout, as offsets into the whole image.
constexpr size_t kPalette = kHeaderSize;  // 16 colours of R, G, B
constexpr size_t kPaletteColours = 16;
constexpr size_t kParams = kPalette + kPaletteColours * 3;
constexpr size_t kPlayerSpeed = kParams + 0;               // u8, pixels a frame
constexpr size_t kDashSpeed = kParams + 1;                 // u8, pixels a frame while A is held
constexpr size_t kCometSpeed = kParams + 2;                // u8
constexpr size_t kGemPoints = kParams + 4;                 // u16, binary-coded decimal
constexpr size_t kRandomSeed = kParams + 8;                // u32, never 0
constexpr size_t kFont = kParams + 16;                     // 8x8 glyphs, one byte a row, high bit leftmost
constexpr size_t kFontGlyphs = 40;                         // 0-9, A-Z, blank, ':', '-', '!'
constexpr size_t kPlayerSprite = kFont + kFontGlyphs * 8;  // 16x16, two bytes a row
constexpr size_t kGemSprite = kPlayerSprite + 32;          // 8x8
constexpr size_t kCometSprite = kGemSprite + 8;            // 8x8
constexpr size_t kMinImageSize = kCometSprite + 8;

// What each palette entry is for; the ROM maker fills the palette in this order.
enum Colour : uint8_t {
    kColourShadow = 0,
    kColourBackground = 1,
    kColourGrid = 2,
    kColourHudBand = 3,
    kColourHudText = 4,
    kColourFloor = 5,
    kColourLampOff = 6,
    kColourLampOn = 7,
    kColourGem = 8,
    kColourComet = 9,
    kColourPlayerFirst = 10,  // four player colours, 10 to 13
    kColourBanner = 15,
};
}  // namespace rom

struct RomInfo {
    std::string title;
    std::string region;
    uint32_t gameId = 0;
};

enum class RomCheck { Ok, TooShort, BadMagic, BadVersion, BadSize, BadChecksum, TooSmall };

// Checks an image completely (header, size, checksum, room for the body); fills `info` when it is Ok.
RomCheck checkRomImage(std::span<const uint8_t> image, RomInfo* info = nullptr);

// The checksum an image should carry (bytes 0..59, then the body).
uint32_t romChecksum(std::span<const uint8_t> image);

// A complete image from a header description and a body; the checksum is filled in.
std::vector<uint8_t> encodeRomImage(const RomInfo& info, std::span<const uint8_t> body);

}  // namespace quorin
