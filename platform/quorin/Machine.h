#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/quorin/GameProgram.h"
#include "platform/quorin/MachineState.h"
#include "platform/quorin/SoundChip.h"

namespace quorin {

// The emulated console: a cartridge, the machine state (all memories and registers) and the pads.
// Deterministic: the same state and the same pads give the same next state. Not thread-safe; the
// core serialises access.
class Machine {
  public:
    static constexpr size_t kFrameBytes = state::kWidth * state::kHeight * 3;

    Machine();

    // Inserts a cartridge and resets. False, and nothing changed, when the image is not a valid ROM.
    bool boot(std::span<const uint8_t> image);
    void unload();
    bool loaded() const { return !rom_.empty(); }
    uint32_t gameId() const { return gameId_; }

    void setKeys(int player, const KeyArray& keys) { pads_.keys[player] = keys; }
    const KeyArray& keys(int player) const { return pads_.keys[player]; }
    void setSixButton(bool on) { pads_.sixButton = on; }

    // One frame of the program; its sound is in lastSamples() afterwards.
    void runFrame();
    uint32_t frameCounter() const;
    std::span<const int16_t> lastSamples() const { return samples_; }

    // The 24-bit bus: cartridge below 0x200000 (read-only), battery memory at 0x200000, work memory at
    // 0xFF0000. Everything else reads 0 and ignores writes.
    uint8_t read(uint32_t address) const;
    void write(uint32_t address, uint8_t value);
    uint8_t romByte(uint32_t offset) const { return offset < rom_.size() ? rom_[offset] : 0; }
    void patchRom(uint32_t offset, uint8_t value);

    std::span<const uint8_t> state() const { return state_; }
    // False, and nothing changed, when the bytes are not a state of the game in the machine.
    bool restore(std::span<const uint8_t> bytes);
    std::span<uint8_t> battery() { return std::span(state_).subspan(state::kBattery, state::kBatterySize); }

    static bool isStateOf(std::span<const uint8_t> bytes, uint32_t gameId);
    // The picture of a state as RGB24, rows from the bottom up (kFrameBytes).
    static void renderFrame(std::span<const uint8_t> bytes, uint8_t* rgb);

  private:
    program::Memories memories();
    void writeHeader();

    std::vector<uint8_t> rom_;
    uint32_t gameId_ = 0;
    std::vector<uint8_t> state_;
    program::Pads pads_;
    std::array<int16_t, SoundChip::kSamplesPerFrame> samples_{};
};

}  // namespace quorin
