/*
 * Plays one cue at a time as a square wave: start loads the registers, and generate turns them
 * into samples and writes back the time left and the phase, so that the next buffer continues the
 * wave.
 */
#include "platform/quorin/SoundChip.h"

#include "platform/quorin/BigEndian.h"

namespace quorin {

namespace {
// Registers: frequency in Hz (u16), samples left to play (u32), phase in samples (u32).
constexpr int kFrequency = 0;
constexpr int kRemaining = 4;
constexpr int kPhase = 8;
constexpr int16_t kAmplitude = 3000;
}  // namespace

void SoundChip::start(SoundCue cue) {
    switch (cue) {
        case SoundCue::Gem:
            be::store16(regs_ + kFrequency, 880);
            be::store32(regs_ + kRemaining, kSampleRate / 10);
            break;
        case SoundCue::Hit:
            be::store16(regs_ + kFrequency, 110);
            be::store32(regs_ + kRemaining, kSampleRate / 4);
            break;
        case SoundCue::None:
            // Leaves before the phase is reset, so a sound already playing goes on untouched.
            return;
    }
    be::store32(regs_ + kPhase, 0);
}

void SoundChip::generate(std::span<int16_t> out) {
    uint32_t frequency = be::load16(regs_ + kFrequency);
    uint32_t remaining = be::load32(regs_ + kRemaining);
    uint32_t phase = be::load32(regs_ + kPhase);
    for (int16_t& sample : out) {
        if (remaining == 0 || frequency == 0) {
            sample = 0;
            continue;
        }
        // Position within the period, in units of 1/kSampleRate of a period.
        uint32_t within = static_cast<uint32_t>((static_cast<uint64_t>(phase) * frequency) % kSampleRate);
        // At 880 Hz, phase 25 gives 22000, below 22050 and so high; phase 26 gives 22880 and so
        // low.
        sample = within < kSampleRate / 2 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
        // Wrapping after one second is seamless, since a whole number of hertz completes whole
        // periods in it.
        phase = (phase + 1) % kSampleRate;
        --remaining;
    }
    be::store32(regs_ + kRemaining, remaining);
    be::store32(regs_ + kPhase, phase);
}

}  // namespace quorin
