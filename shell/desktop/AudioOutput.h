#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace shell::desktop {

// One playback stream to the sound card, fed by queueing. A short head start of silence absorbs the
// jitter of whoever feeds it, laid again whenever the queue ran dry (after a pause or a stall; each such
// underrun is counted). The feeder's and the card's clocks drift apart: a rate correction of under
// 0.5 % (a frame left out or played twice now and then) keeps the queue between kLowQueuedSeconds and
// kHighQueuedSeconds, and past kMostQueuedSeconds the surplus is dropped, so the sound never lags far
// behind the picture. SDL converts to whatever the card takes. Safe to feed from any one thread. Needs
// SDL's audio subsystem.
class AudioOutput {
  public:
    static constexpr double kHeadStartSeconds = 0.05;
    static constexpr double kMostQueuedSeconds = 0.2;
    static constexpr double kLowQueuedSeconds = 0.03;
    static constexpr double kHighQueuedSeconds = 0.15;
    static constexpr double kRateCorrection = 0.004;

    // How many input frames one played frame advances by, for the sound queued now: above 1 plays a
    // little faster (the queue shrinks), below 1 a little slower.
    static double stepFor(double queuedSeconds);
    // Frames of `in` taken at the given step, carrying the fractional position over between calls.
    static void resample(const uint8_t* in, size_t frames, size_t bytesPerFrame, double step, double& phase,
                         std::vector<uint8_t>& out);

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
    // Times the queue ran dry while playing.
    uint64_t underruns() const { return underruns_; }

  private:
    AudioOutput(SDL_AudioDeviceID device, const Format& format);

    SDL_AudioDeviceID device_;
    Format format_;
    size_t bytesPerFrame_;
    bool started_ = false;
    uint64_t accepted_ = 0;
    uint64_t dropped_ = 0;
    uint64_t underruns_ = 0;
    double phase_ = 0;
    std::vector<uint8_t> corrected_;
};

}  // namespace shell::desktop
