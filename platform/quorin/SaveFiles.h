#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorin {

// Save-state file: a 32-byte header, then the machine state compressed with LZ4.
//    0  magic "QSAV"      12  state size (u32)       24  reserved
//    4  version (u16)     16  payload size (u32)     28  CRC-32 of bytes 0..27
//    6  header size (u16) 20  CRC-32 of the payload
//    8  game id (u32)
std::vector<uint8_t> encodeSaveState(uint32_t gameId, std::span<const uint8_t> state);
// The state held by a save-state file of the given game; nothing when the file is damaged, of another
// game, or does not hold a state of `stateSize` bytes.
std::optional<std::vector<uint8_t>> decodeSaveState(std::span<const uint8_t> file, uint32_t gameId,
                                                    size_t stateSize);

// Battery-memory file: a 24-byte header, then the memory as it stands.
//    0  magic "QBRM"  6  header size (u16)  12  memory size (u32)  20  CRC-32 of bytes 0..19
//    4  version (u16) 8  game id (u32)      16  CRC-32 of the memory
std::vector<uint8_t> encodeBattery(uint32_t gameId, std::span<const uint8_t> memory);

enum class BatteryCheck { Ok, Damaged, OtherGame };
BatteryCheck checkBattery(std::span<const uint8_t> file, uint32_t gameId, size_t memorySize);
std::span<const uint8_t> batteryPayload(std::span<const uint8_t> file);

}  // namespace quorin
