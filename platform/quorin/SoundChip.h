#pragma once

#include <cstdint>
#include <span>

namespace quorin {

enum class SoundCue : uint8_t { None, Gem, Hit };

// A one-voice square-wave generator whose registers live in the machine state, so that a restored
// state continues its sound exactly.
class SoundChip {
  public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kSamplesPerFrame = kSampleRate / 60;

    explicit SoundChip(uint8_t* registers) : regs_(registers) {}

    void start(SoundCue cue);
    void generate(std::span<int16_t> out);

  private:
    uint8_t* regs_;
};

}  // namespace quorin
