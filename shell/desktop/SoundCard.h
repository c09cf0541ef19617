#pragma once

#include <SDL.h>

#include <memory>
#include <span>
#include <string>

#include "engine/audio/AudioSink.h"

namespace shell::desktop {

// The sound card as the engine's audio sink: each frame's mix is queued for playback. A short head
// start of silence absorbs the frames' jitter; when the queue grows past a bound (the card's clock
// running slower than the frames') the surplus is dropped, so the sound never lags far behind the
// picture. Needs SDL's audio subsystem.
class SoundCard final : public engine::AudioSink {
  public:
    static constexpr int kSampleRate = 48000;
    static constexpr double kHeadStartSeconds = 0.05;
    static constexpr double kMostQueuedSeconds = 0.2;

    // Nothing (and the reason in error) when no output device can be opened.
    static std::shared_ptr<SoundCard> open(std::string& error);
    ~SoundCard() override;
    SoundCard(const SoundCard&) = delete;
    SoundCard& operator=(const SoundCard&) = delete;

    int sampleRate() const override { return kSampleRate; }
    void write(std::span<const float> interleavedStereo) override;
    // Seconds of sound queued and not yet played.
    double queuedSeconds() const;

  private:
    explicit SoundCard(SDL_AudioDeviceID device) : device_(device) {}
    static constexpr size_t kBytesPerFrame = 2 * sizeof(float);

    SDL_AudioDeviceID device_;
    bool started_ = false;
};

}  // namespace shell::desktop
