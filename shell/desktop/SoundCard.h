#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/audio/AudioSink.h"
#include "shell/desktop/AudioOutput.h"

namespace shell::desktop {

// The sound card as the engine's audio sink: each frame's mix is queued for playback.
class SoundCard final : public engine::AudioSink {
  public:
    static constexpr int kSampleRate = 48000;

    // Nothing (and the reason in error) when no output device can be opened.
    static std::shared_ptr<SoundCard> open(std::string& error);

    int sampleRate() const override { return kSampleRate; }
    void write(std::span<const float> interleavedStereo) override {
        output_->queue(interleavedStereo.data(), interleavedStereo.size_bytes());
    }
    double queuedSeconds() const { return output_->queuedSeconds(); }
    const AudioOutput& output() const { return *output_; }

  private:
    explicit SoundCard(std::unique_ptr<AudioOutput> output) : output_(std::move(output)) {}
    std::unique_ptr<AudioOutput> output_;
};

}  // namespace shell::desktop
