#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/AudioElement.h"
#include "app/IAudioController.h"
#include "app/SFX_ID.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace app {

// The app's music and sound-effect player on the app core. One piece of music at a time, changed with a
// fade down and up through two mixer snapshots; interface sounds on a pool of elements that grows only when
// every element is busy. Whether sound is allowed at all is the callers' test (the game manager's setting).
//
// The app core's template gives it its parts; what the template leaves out is made when it wakes: the
// music player (an audio source on its object, through the mixer group "Music"), the snapshots "MusicDown"
// (that group at 0) and "MusicUp" (at 1), the element template (a child "AudioElement" with its own source)
// and the interface sounds from "Audio/SFX/<name>" in SFX_ID order.
class AudioController : public engine::Behaviour, public IAudioController {
  public:
    static constexpr const char* MUS_KEY = "music_on";
    static constexpr const char* kMusicGroup = "Music";
    static constexpr const char* kSfxPaths[] = {"Audio/SFX/select", "Audio/SFX/cancel", "Audio/SFX/open",
                                                "Audio/SFX/close", "Audio/SFX/pop"};

    engine::Ref<AudioElement> elementTemplate;
    float fadeTime = 0.3f;
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioMixerSnapshot* volumeDown = nullptr;
    engine::AudioMixerSnapshot* volumeUp = nullptr;
    std::vector<engine::Ref<AudioElement>> elements;
    std::vector<std::shared_ptr<engine::AudioClip>> sfxClip;

    void FadeUp(float seconds) override;
    void FadeDown(float seconds) override;
    // Fades down over fadeTime, switches to the clip at the low point, fades up over fadeTime; a change
    // asked for during another ends that one.
    void PlayMusic(std::shared_ptr<engine::AudioClip> sound) override;
    void StopMusic();
    void PlaySfx(std::shared_ptr<engine::AudioClip> clip) override;
    void PlaySfx(SFX_ID id);
    // Stores the volume under "music_on" and gives it to the music player; the snapshots are untouched.
    void SetMusicValue(float value) override;
    void TurnOn();
    void TurnOff();
    bool IsTurnOn() const;
    float GetValue() const;

    // The last element that is not busy; a new one (appended to the pool) when all are.
    AudioElement& FindFreeElement();
    bool IsTransition() const { return isTransition; }

    void awake() override;

  private:
    engine::Routine ChangeMusic(std::shared_ptr<engine::AudioClip> sound);
    void MakeMissingParts();
    AudioElement& CreateElement();

    bool isTransition = false;
    engine::RoutineHandle transition_;
};

}  // namespace app
