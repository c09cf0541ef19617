#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace app {

// One pooled sound-effect player: busy from Play until its clip's length of game time has passed, whether
// or not the sound was cut short.
class AudioElement : public engine::Behaviour {
  public:
    engine::Ref<engine::AudioSource> audioSource;

    // False, doing nothing, while busy (or without a clip); otherwise plays the clip from its start.
    bool Play(std::shared_ptr<engine::AudioClip> clip);
    bool IsPlaying() const { return isPlaying; }
    float TimeRemain() const { return timeRemain; }

    void awake() override;
    void update() override;

  private:
    bool isPlaying = false;
    float timeRemain = 0;
};

}  // namespace app
