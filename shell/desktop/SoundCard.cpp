/*
 * Opens a two-channel, 32-bit float output at kSampleRate and wraps it as a shared sink.
 */
#include "shell/desktop/SoundCard.h"

namespace shell::desktop {

std::shared_ptr<SoundCard> SoundCard::open(std::string& error) {
    auto output = AudioOutput::open({kSampleRate, 2, AUDIO_F32SYS}, error);
    if (!output)
        return nullptr;
    // std::make_shared cannot reach the private constructor.
    return std::shared_ptr<SoundCard>(new SoundCard(std::move(output)));
}

}  // namespace shell::desktop
