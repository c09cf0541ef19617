/*
 * Keeps the ROM and one flat state block, and steps the game inside them: the program and the
 * sound chip both work through pointers into that block. Header, memories, frame counter and sound
 * state share it, so restoring is a plain copy once the header matches the loaded game. Without a
 * loaded game, running a frame, writing and restoring do nothing, and reads give 0.
 */
#include "platform/quorin/Machine.h"

#include <algorithm>
#include <cstring>

#include "platform/quorin/BigEndian.h"
#include "platform/quorin/Picture.h"
#include "platform/quorin/RomImage.h"

namespace quorin {

namespace {
constexpr uint8_t kStateMagic[4] = {'Q', 'S', 'T', 'A'};
}

Machine::Machine() : state_(state::kSize, 0) {}

bool Machine::boot(std::span<const uint8_t> image) {
    RomInfo info;
    // Checked before anything changes, so a refused image leaves the current game intact.
    if (checkRomImage(image, &info) != RomCheck::Ok)
        return false;
    rom_.assign(image.begin(), image.end());
    gameId_ = info.gameId;
    std::fill(state_.begin(), state_.end(), 0);
    writeHeader();
    samples_.fill(0);
    // Comes last because it reads the new ROM and needs the cleared state; the game is drawn
    // before its first frame runs.
    program::reset(memories());
    return true;
}

void Machine::unload() {
    rom_.clear();
    gameId_ = 0;
    std::fill(state_.begin(), state_.end(), 0);
    samples_.fill(0);
}

void Machine::writeHeader() {
    std::memcpy(state_.data(), kStateMagic, 4);
    be::store16(state_.data() + 4, state::kVersion);
    be::store32(state_.data() + state::kGameId, gameId_);
    be::store32(state_.data() + state::kStateSize, static_cast<uint32_t>(state::kSize));
}

program::Memories Machine::memories() {
    uint8_t* s = state_.data();
    // Built afresh for each use: the ROM is passed as a view, which would dangle if kept while
    // boot assigns another image.
    return {s + state::kWork, s + state::kBattery, s + state::kVideo, s + state::kColours, rom_};
}

void Machine::runFrame() {
    if (!loaded())
        return;
    uint8_t* counter = state_.data() + state::kFrameCounter;
    // Counts frames in which the game is on hold too, and wraps to 0 after 0xFFFFFFFF.
    be::store32(counter, be::load32(counter) + 1);
    SoundCue cue = program::runFrame(memories(), pads_);
    SoundChip sound(state_.data() + state::kSound);
    // The cue starts before the samples are generated, so it is heard in the same frame that
    // caused it.
    sound.start(cue);
    sound.generate(samples_);
}

uint32_t Machine::frameCounter() const {
    return be::load32(state_.data() + state::kFrameCounter);
}

uint8_t Machine::read(uint32_t address) const {
    if (!loaded())
        return 0;
    if (address < state::kRomWindow)
        return romByte(address);
    // Address 0x200004, for instance, lies 4 bytes into battery memory. Addresses outside the
    // three ranges read as 0.
    if (address >= state::kBatteryBase && address < state::kBatteryBase + state::kBatterySize)
        return state_[state::kBattery + (address - state::kBatteryBase)];
    if (address >= state::kWorkBase && address < state::kWorkBase + state::kWorkSize)
        return state_[state::kWork + (address - state::kWorkBase)];
    return 0;
}

void Machine::write(uint32_t address, uint8_t value) {
    if (!loaded())
        return;
    // Writes to ROM addresses are dropped, as on a cartridge; patchRom is the way to change ROM.
    if (address >= state::kBatteryBase && address < state::kBatteryBase + state::kBatterySize)
        state_[state::kBattery + (address - state::kBatteryBase)] = value;
    else if (address >= state::kWorkBase && address < state::kWorkBase + state::kWorkSize)
        state_[state::kWork + (address - state::kWorkBase)] = value;
}

void Machine::patchRom(uint32_t offset, uint8_t value) {
    if (offset < rom_.size())
        rom_[offset] = value;
}

bool Machine::isStateOf(std::span<const uint8_t> bytes, uint32_t gameId) {
    // The size test comes first, so the header reads after it stay within the bytes.
    return bytes.size() == state::kSize && std::memcmp(bytes.data(), kStateMagic, 4) == 0 &&
           be::load16(bytes.data() + 4) == state::kVersion &&
           be::load32(bytes.data() + state::kGameId) == gameId &&
           be::load32(bytes.data() + state::kStateSize) == state::kSize;
}

bool Machine::restore(std::span<const uint8_t> bytes) {
    if (!loaded() || !isStateOf(bytes, gameId_))
        return false;
    std::copy(bytes.begin(), bytes.end(), state_.begin());
    // The old samples belong to the moment before the restore, so they are silenced.
    samples_.fill(0);
    return true;
}

void Machine::renderFrame(std::span<const uint8_t> bytes, uint8_t* rgb) {
    // A block of the wrong size, such as an empty one, gives a black picture instead of a read out
    // of bounds.
    if (bytes.size() != state::kSize) {
        std::memset(rgb, 0, kFrameBytes);
        return;
    }
    pictureToRgb(bytes.data() + state::kVideo, bytes.data() + state::kColours, rgb);
}

}  // namespace quorin
