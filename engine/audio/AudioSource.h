#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioMixerGroup;

// Plays a clip into the world's mix, through a mixer group if it has one. Sound runs on real
// (unscaled) time, as a sound card does. A source stops when it is disabled or destroyed.
class AudioSource : public Behaviour {
  public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback speed; 0 holds the sound still
    bool loop = false;
    bool mute = false;  // plays on, silently
    bool playOnAwake = true;
    AudioMixerGroup* outputGroup = nullptr;

    // From the start of the clip; nothing without a clip.
    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    // Seconds into the clip.
    float time() const;
    void setTime(float seconds);

    void onEnable() override;
    void onDisable() override;

  private:
    friend class AudioSystem;
    bool playing_ = false;
    double position_ = 0;  // in frames of the clip
};

}  // namespace engine
