/*
 * Feeds sound to an SDL playback device through its queue and keeps the backlog within limits. The
 * device opens paused; the first queue call lays down silence and starts it. Each call then
 * measures the backlog, picks a step from it, resamples into corrected_ and queues as much as
 * there is room for. phase_ links successive calls, so blocks must arrive in playing order.
 */
#include "shell/desktop/AudioOutput.h"

#include <algorithm>
#include <vector>

namespace shell::desktop {

std::unique_ptr<AudioOutput> AudioOutput::open(const Format& format, std::string& error) {
    SDL_AudioSpec wanted{};
    wanted.freq = format.sampleRate;
    wanted.format = format.sampleFormat;
    wanted.channels = static_cast<Uint8>(format.channels);
    wanted.samples = 1024;
    wanted.callback = nullptr;  // fed by queueing
    SDL_AudioSpec obtained{};
    // With no changes allowed (the last 0), SDL converts to the card's format itself, so obtained
    // needs no check and format_ stays the caller's.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        error = std::string("no sound card: ") + SDL_GetError();
        return nullptr;
    }
    // The constructor is private, out of make_unique's reach.
    return std::unique_ptr<AudioOutput>(new AudioOutput(device, format));
}

// A frame is one sample for every channel: 16-bit mono gives 16 / 8 * 1 = 2 bytes.
AudioOutput::AudioOutput(SDL_AudioDeviceID device, const Format& format)
    : device_(device),
      format_(format),
      bytesPerFrame_(static_cast<size_t>(SDL_AUDIO_BITSIZE(format.sampleFormat) / 8 * format.channels)) {}

AudioOutput::~AudioOutput() {
    SDL_CloseAudioDevice(device_);
}

double AudioOutput::queuedSeconds() const {
    return static_cast<double>(SDL_GetQueuedAudioSize(device_)) / static_cast<double>(bytesPerFrame_) /
           format_.sampleRate;
}

// Between the two limits the sound is left untouched. A step of 1.004 skips about one frame in
// 250, and 0.996 repeats about as many.
double AudioOutput::stepFor(double queuedSeconds) {
    if (queuedSeconds > kHighQueuedSeconds)
        return 1.0 + kRateCorrection;
    if (queuedSeconds < kLowQueuedSeconds)
        return 1.0 - kRateCorrection;
    return 1.0;
}

void AudioOutput::resample(const uint8_t* in, size_t frames, size_t bytesPerFrame, double step, double& phase,
                           std::vector<uint8_t>& out) {
    out.clear();
    // The exact comparison holds because stepFor returns the literal 1.0. phase is left as it was
    // for the next corrected block.
    if (step == 1.0) {
        out.assign(in, in + frames * bytesPerFrame);
        return;
    }
    // Picks whole frames without interpolating. Blocks of 100 frames at step 1.004 from phase 0
    // give 100 frames and phase 0.4, then 100 and 0.8, then 99: the skipped frame falls in the
    // third block only because phase is carried over.
    double position = phase;
    while (position < static_cast<double>(frames)) {
        auto frame = static_cast<size_t>(position);
        out.insert(out.end(), in + frame * bytesPerFrame, in + (frame + 1) * bytesPerFrame);
        position += step;
    }
    phase = position - static_cast<double>(frames);
}

void AudioOutput::queue(const void* samples, size_t bytes) {
    double queued = queuedSeconds();
    if (!started_ || queued <= 0) {
        // A stream that starts, or ran dry, gets its head start again.
        if (started_)
            ++underruns_;
        std::vector<uint8_t> silence(
            static_cast<size_t>(kHeadStartSeconds * format_.sampleRate) * bytesPerFrame_, 0);
        SDL_QueueAudio(device_, silence.data(), static_cast<Uint32>(silence.size()));
        // Started only after the silence is queued, so the card does not begin on an empty queue.
        SDL_PauseAudioDevice(device_, 0);
        started_ = true;
        // Measured again so that the silence counts in both the step and the room left.
        queued = queuedSeconds();
    }
    size_t frames = bytes / bytesPerFrame_;
    resample(static_cast<const uint8_t*>(samples), frames, bytesPerFrame_, stepFor(queued), phase_,
             corrected_);
    // The max keeps a backlog over the limit from turning negative, which must not be cast to
    // size_t. After a fresh head start of 0.05 s, about 0.15 s of room remains.
    auto roomFrames = static_cast<size_t>(std::max(0.0, kMostQueuedSeconds - queued) * format_.sampleRate);
    size_t outFrames = corrected_.size() / bytesPerFrame_;
    size_t taken = std::min(outFrames, roomFrames);
    if (taken > 0)
        SDL_QueueAudio(device_, corrected_.data(), static_cast<Uint32>(taken * bytesPerFrame_));
    // Capped at the input count, so frames repeated by a slow step are not counted twice; dropped_
    // counts resampled frames.
    accepted_ += std::min(frames, taken);
    dropped_ += outFrames - taken;
}

}  // namespace shell::desktop
