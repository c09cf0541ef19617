#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources;

// A decoded sound: interleaved float samples in [-1, 1], one or two channels, at its own sample rate.
class AudioClip {
  public:
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

    // A clip from the bytes of a WAV file (PCM, 16 bits, mono or stereo). Nothing, with the reason in
    // *error, for anything else.
    static std::shared_ptr<AudioClip> decodeWav(std::span<const uint8_t> bytes, std::string name,
                                                std::string* error = nullptr);
    // A clip from the resources ("Audio/select" finds Audio/select.wav); nothing, logged, when it is
    // missing or cannot be read.
    static std::shared_ptr<AudioClip> load(const Resources& resources, std::string_view path);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return sampleRate_; }
    size_t frameCount() const { return samples_.size() / static_cast<size_t>(channels_); }
    float length() const { return static_cast<float>(frameCount()) / static_cast<float>(sampleRate_); }
    const std::vector<float>& samples() const { return samples_; }

  private:
    std::string name_;
    int channels_;
    int sampleRate_;
    std::vector<float> samples_;
};

}  // namespace engine
