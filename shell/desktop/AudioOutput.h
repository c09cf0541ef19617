#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace shell::desktop {

// One playback stream to the sound card, fed by queueing. A short head start of silence absorbs the
// jitter of whoever feeds it; when the queue grows past a bound (the card's clock running slower than
// the feeder's) the surplus is dropped, so the sound never lags far behind the picture. SDL converts
// to whatever the card takes. Safe to feed from any one thread. Needs SDL's audio subsystem.
class AudioOutput {
  public:
    static constexpr double kHeadStartSeconds = 0.05;
    static constexpr double kMostQueuedSeconds = 0.2;

    struct Format {
        int sampleRate;
        int channels;
        SDL_AudioFormat sampleFormat;  // AUDIO_F32SYS, AUDIO_S16SYS, ...
    };

    // Nothing (and the reason in error) when no output device can be opened.
    static std::unique_ptr<AudioOutput> open(const Format& format, std::string& error);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    const Format& format() const { return format_; }
    // Whole frames only (a partial frame at the end is left out).
    void queue(const void* samples, size_t bytes);
    // Seconds of sound queued and not yet played.
    double queuedSeconds() const;
    // Frames taken for playback and frames dropped for want of room, since the stream opened.
    uint64_t framesAccepted() const { return accepted_; }
    uint64_t framesDropped() const { return dropped_; }

  private:
    AudioOutput(SDL_AudioDeviceID device, const Format& format);

    SDL_AudioDeviceID device_;
    Format format_;
    size_t bytesPerFrame_;
    bool started_ = false;
    uint64_t accepted_ = 0;
    uint64_t dropped_ = 0;
};

}  // namespace shell::desktop
