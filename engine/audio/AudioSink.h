#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Where the mixed sound goes: once a frame the audio system hands the sink that frame's share of
// interleaved stereo float frames (left, right; -1..1) at the sink's sample rate. A sound card sink
// queues them for playback; the headless sink counts and forgets them.
class AudioSink {
  public:
    virtual ~AudioSink() = default;
    virtual int sampleRate() const = 0;  // 44100 or 48000
    virtual void write(std::span<const float> interleavedStereo) = 0;
};

class SilentAudioSink final : public AudioSink {
  public:
    explicit SilentAudioSink(int sampleRate = 48000) : sampleRate_(sampleRate) {}
    int sampleRate() const override { return sampleRate_; }
    void write(std::span<const float> interleavedStereo) override {
        framesWritten_ += interleavedStereo.size() / 2;
    }
    uint64_t framesWritten() const { return framesWritten_; }

  private:
    int sampleRate_;
    uint64_t framesWritten_ = 0;
};

// Float samples to signed 16 bits, clamped, for sinks whose device takes integers.
inline void toInt16(std::span<const float> samples, std::vector<int16_t>& out) {
    out.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float s = samples[i] < -1 ? -1 : (samples[i] > 1 ? 1 : samples[i]);
        out[i] = static_cast<int16_t>(s * 32767.0f);
    }
}

}  // namespace engine
