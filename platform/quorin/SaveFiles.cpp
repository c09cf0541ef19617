/*
 * Packs a machine state or a battery memory behind a big-endian header, and accepts such a file
 * back only when its fields and checksums agree. Both headers begin with the same twelve bytes and
 * end with a CRC of what precedes it, so the encoders share putCommon and the readers share
 * commonOk. The encoders write that CRC last, once the fields it covers are final. States are
 * compressed; battery memory is stored raw.
 */
#include "platform/quorin/SaveFiles.h"

#include <cstring>

#include "platform/quorin/BigEndian.h"
#include "platform/quorin/Checksum.h"
#include "platform/quorin/Lz4Block.h"

namespace quorin {

namespace {
constexpr uint8_t kSaveMagic[4] = {'Q', 'S', 'A', 'V'};
constexpr uint8_t kBatteryMagic[4] = {'Q', 'B', 'R', 'M'};
constexpr uint16_t kVersion = 1;
constexpr size_t kSaveHeader = 32;
constexpr size_t kBatteryHeader = 24;

void putCommon(uint8_t* h, const uint8_t* magic, size_t headerSize, uint32_t gameId) {
    std::memcpy(h, magic, 4);
    be::store16(h + 4, kVersion);
    be::store16(h + 6, static_cast<uint16_t>(headerSize));
    be::store32(h + 8, gameId);
}

// The length test comes first because the later reads assume a full header. The CRC sits in the
// header's last four bytes: at 28 for a 32-byte header, at 20 for a 24-byte one. The game id is
// left to the callers.
bool commonOk(std::span<const uint8_t> file, const uint8_t* magic, size_t headerSize) {
    if (file.size() < headerSize)
        return false;
    const uint8_t* h = file.data();
    if (std::memcmp(h, magic, 4) != 0 || be::load16(h + 4) != kVersion || be::load16(h + 6) != headerSize)
        return false;
    return be::load32(h + headerSize - 4) == crc32Of(file.first(headerSize - 4));
}
}  // namespace

std::vector<uint8_t> encodeSaveState(uint32_t gameId, std::span<const uint8_t> state) {
    // Room for LZ4's worst case, where data that does not compress grows slightly: 1000 bytes of
    // state get 1000 + 3 + 16 = 1019 after the header.
    std::vector<uint8_t> file(kSaveHeader + state.size() + state.size() / 255 + 16);
    int32_t packed = lz4Compress(state.data(), file.data() + kSaveHeader, static_cast<int32_t>(state.size()),
                                 static_cast<int32_t>(file.size() - kSaveHeader));
    if (packed <= 0)
        return {};
    file.resize(kSaveHeader + static_cast<size_t>(packed));
    uint8_t* h = file.data();
    putCommon(h, kSaveMagic, kSaveHeader, gameId);
    be::store32(h + 12, static_cast<uint32_t>(state.size()));
    be::store32(h + 16, static_cast<uint32_t>(packed));
    be::store32(h + 20, crc32Of(std::span(file).subspan(kSaveHeader)));
    be::store32(h + 28, crc32Of(std::span(file).first(28)));
    return file;
}

std::optional<std::vector<uint8_t>> decodeSaveState(std::span<const uint8_t> file, uint32_t gameId,
                                                    size_t stateSize) {
    if (!commonOk(file, kSaveMagic, kSaveHeader))
        return std::nullopt;
    const uint8_t* h = file.data();
    auto payload = file.subspan(kSaveHeader);
    // The stored sizes are compared before the buffer is made, so it has the size the caller
    // expects.
    if (be::load32(h + 8) != gameId || be::load32(h + 12) != stateSize ||
        be::load32(h + 16) != payload.size() || be::load32(h + 20) != crc32Of(payload))
        return std::nullopt;
    std::vector<uint8_t> state(stateSize);
    if (lz4DecompressWhole(payload.data(), state.data(), static_cast<int32_t>(payload.size()),
                           static_cast<int32_t>(stateSize)) < 0)
        return std::nullopt;
    return state;
}

std::vector<uint8_t> encodeBattery(uint32_t gameId, std::span<const uint8_t> memory) {
    std::vector<uint8_t> file(kBatteryHeader + memory.size());
    uint8_t* h = file.data();
    putCommon(h, kBatteryMagic, kBatteryHeader, gameId);
    be::store32(h + 12, static_cast<uint32_t>(memory.size()));
    be::store32(h + 16, crc32Of(memory));
    std::memcpy(h + kBatteryHeader, memory.data(), memory.size());
    be::store32(h + 20, crc32Of(std::span(file).first(20)));
    return file;
}

BatteryCheck checkBattery(std::span<const uint8_t> file, uint32_t gameId, size_t memorySize) {
    if (!commonOk(file, kBatteryMagic, kBatteryHeader))
        return BatteryCheck::Damaged;
    const uint8_t* h = file.data();
    auto payload = file.subspan(kBatteryHeader);
    if (be::load32(h + 12) != memorySize || payload.size() != memorySize ||
        be::load32(h + 16) != crc32Of(payload))
        return BatteryCheck::Damaged;
    // The game is compared last, so OtherGame means an intact file of the expected memory size;
    // one of another size counts as Damaged whatever its game.
    return be::load32(h + 8) == gameId ? BatteryCheck::Ok : BatteryCheck::OtherGame;
}

// Checks the length alone, so checkBattery has to come first. The span points into the bytes of
// `file` and is valid no longer than they are.
std::span<const uint8_t> batteryPayload(std::span<const uint8_t> file) {
    return file.size() >= kBatteryHeader ? file.subspan(kBatteryHeader) : std::span<const uint8_t>{};
}

}  // namespace quorin
