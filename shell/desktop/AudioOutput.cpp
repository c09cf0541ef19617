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
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        error = std::string("no sound card: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<AudioOutput>(new AudioOutput(device, format));
}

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

void AudioOutput::queue(const void* samples, size_t bytes) {
    if (!started_) {
        std::vector<uint8_t> silence(
            static_cast<size_t>(kHeadStartSeconds * format_.sampleRate) * bytesPerFrame_, 0);
        SDL_QueueAudio(device_, silence.data(), static_cast<Uint32>(silence.size()));
        SDL_PauseAudioDevice(device_, 0);
        started_ = true;
    }
    auto roomFrames =
        static_cast<size_t>(std::max(0.0, kMostQueuedSeconds - queuedSeconds()) * format_.sampleRate);
    size_t frames = bytes / bytesPerFrame_;
    size_t taken = std::min(frames, roomFrames);
    if (taken > 0)
        SDL_QueueAudio(device_, samples, static_cast<Uint32>(taken * bytesPerFrame_));
    accepted_ += taken;
    dropped_ += frames - taken;
}

}  // namespace shell::desktop
