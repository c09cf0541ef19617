#pragma once

#include <memory>

namespace engine {
class AudioClip;
}

namespace app {

// What the scene fade needs of the music player.
class IAudioController {
  public:
    virtual ~IAudioController() = default;
    virtual void FadeUp(float fadeTime) = 0;
    virtual void FadeDown(float fadeTime) = 0;
    virtual void PlayMusic(std::shared_ptr<engine::AudioClip> sound) = 0;
    virtual void PlaySfx(std::shared_ptr<engine::AudioClip> clip) = 0;
    virtual void SetMusicValue(float value) = 0;
};

}  // namespace app
