#include "shell/desktop/SoundCard.h"

#include <algorithm>
#include <vector>

namespace shell::desktop {

std::shared_ptr<SoundCard> SoundCard::open(std::string& error) {
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the card takes.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        error = std::string("no sound card: ") + SDL_GetError();
        return nullptr;
    }
    return std::shared_ptr<SoundCard>(new SoundCard(device));
}

SoundCard::~SoundCard() {
    SDL_CloseAudioDevice(device_);
}

double SoundCard::queuedSeconds() const {
    return static_cast<double>(SDL_GetQueuedAudioSize(device_)) / kBytesPerFrame / kSampleRate;
}

void SoundCard::write(std::span<const float> interleavedStereo) {
    if (!started_) {
        std::vector<float> silence(static_cast<size_t>(kHeadStartSeconds * kSampleRate) * 2, 0.0f);
        SDL_QueueAudio(device_, silence.data(), static_cast<Uint32>(silence.size() * sizeof(float)));
        SDL_PauseAudioDevice(device_, 0);
        started_ = true;
    }
    size_t room = static_cast<size_t>(std::max(0.0, kMostQueuedSeconds - queuedSeconds()) * kSampleRate) * 2;
    size_t count = std::min(interleavedStereo.size() & ~size_t{1}, room);
    if (count > 0)
        SDL_QueueAudio(device_, interleavedStereo.data(), static_cast<Uint32>(count * sizeof(float)));
}

}  // namespace shell::desktop
