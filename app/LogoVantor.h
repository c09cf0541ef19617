#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioClip;
class AudioMixerSnapshot;
class AudioSource;
class RawImage;
class Slider;
class VideoPlayer;
}  // namespace engine

namespace app {

// The first scene of the build: plays the maker's logo clip, then shows a progress bar of four steps
// online (two offline) of about a second each while the splash scene loads beside it. The bar goes on
// while the shared start-up counter (GameConfigs::countProcessInit()) is ahead of the steps shown and the
// bar is not full; when it stops, start-up is complete (GameConfigs::isInitGameCompleted()), and at the
// latest 40 seconds after the scene started.
//
// Its template gives it the parts by name; what it leaves out is made when it wakes: the video player on
// go_LogoVantor showing the clip "Video/logo" through a raw image, the music source, and the two music
// snapshots ("LogoMusicDown", "LogoMusicUp").
class LogoVantor : public engine::Behaviour {
  public:
    static constexpr const char* kClipPath = "Video/logo";
    static constexpr const char* kSplashScene = "Splash";
    static constexpr double kStartUpLimitSeconds = 40.0;

    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::SceneObject> go_LogoVantor;
    engine::Ref<engine::SceneObject> go_BG;
    engine::Ref<engine::SceneObject> go_Slider;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioMixerSnapshot* volumeDown = nullptr;
    engine::AudioMixerSnapshot* volumeUp = nullptr;
    float fadeTime = 0.3f;

    int fullValue() const { return fullValue_; }
    int value() const { return value_; }
    float currentValue() const { return currentValue_; }

    void SetMusicValue(float value);
    void EndReached(engine::VideoPlayer& player);
    void process();
    void PlayMusic(std::shared_ptr<engine::AudioClip> clip);
    void FadeUp(float seconds);
    void FadeDown(float seconds);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    static void RegisterTemplateType();

  private:
    engine::Routine LoadSplash();
    engine::Routine Step();
    engine::Routine NextFrameProcess();
    engine::Routine ChangeMusic(std::shared_ptr<engine::AudioClip> clip);
    void MakeMissingParts();
    double SecondsSinceStart() const;

    bool isTransition = false;
    int fullValue_ = 4;
    float step_ = 0.25f;
    int value_ = 0;
    float currentValue_ = 0;
    int64_t start_ = 0;  // local time, milliseconds
    uint64_t endReachedToken_ = 0;
    engine::Ref<engine::RawImage> videoImage_;
};

}  // namespace app
