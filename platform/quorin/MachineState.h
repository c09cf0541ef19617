#pragma once

#include <cstddef>
#include <cstdint>

// The whole machine as one block of exactly kSize bytes; get and set state copy it as it stands.
//
//        0  header: magic "QSTA", version (u16), reserved (u16), game id (u32), size (u32)
//       16  registers: frame counter (u32), the rest reserved
//       80  sound generator registers
//      112  colour memory: 16 entries of R, G, B, 0
//      176  reserved, zero
//     1356  battery-backed memory, 8 KiB   (bus 0x200000)
//     9548  work memory, 64 KiB            (bus 0xFF0000)
//    75084  video memory, 64 KiB: a 4-bit 320x240 picture (top row first, high nibble leftmost), then unused
namespace quorin::state {

constexpr size_t kSize = 140620;
constexpr uint16_t kVersion = 1;

constexpr size_t kHeader = 0;
constexpr size_t kGameId = 8;
constexpr size_t kStateSize = 12;
constexpr size_t kRegisters = 16;
constexpr size_t kFrameCounter = kRegisters + 0;
constexpr size_t kSound = 80;
constexpr size_t kSoundSize = 32;
constexpr size_t kColours = 112;
constexpr size_t kReserved = 176;

constexpr size_t kBatterySize = 8 * 1024;
constexpr size_t kWorkSize = 64 * 1024;
constexpr size_t kVideoSize = 64 * 1024;
constexpr size_t kBattery = kSize - kVideoSize - kWorkSize - kBatterySize;
constexpr size_t kWork = kBattery + kBatterySize;
constexpr size_t kVideo = kWork + kWorkSize;

static_assert(kReserved <= kBattery);
static_assert(kVideo + kVideoSize == kSize);

// Bus addresses of the 24-bit address space.
constexpr uint32_t kBatteryBase = 0x200000;
constexpr uint32_t kWorkBase = 0xFF0000;
constexpr uint32_t kRomWindow = 0x200000;  // the cartridge answers below this address

// The picture in video memory.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr size_t kPictureBytes = kWidth * kHeight / 2;

}  // namespace quorin::state
