#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSink.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldService.h"

namespace engine {

class AudioSource;
class World;

// The sound of one world: its mixer, its playing sources and the sink the mix goes to (silent until
// the desktop shell plugs a sound card in). Once a frame, at the Render phase, mixer transitions advance
// by the scaled frame time and the sources are mixed for the unscaled frame time. Main thread only.
class AudioSystem : public WorldService {
  public:
    static constexpr ServiceSlot kServiceSlot = ServiceSlot::Audio;
    static AudioSystem& of(World& world);

    AudioMixer& mixer() { return mixer_; }
    AudioSink& sink() { return *sink_; }
    // Replaces the sink (nullptr: back to a silent one).
    void setSink(std::shared_ptr<AudioSink> sink);

    // Mixes a stream in for as long as its owner keeps it.
    void addStream(const std::shared_ptr<AudioStream>& stream) { streams_.push_back(stream); }

    // Mixes the given seconds of sound into the sink; the frame hook calls this.
    void render(double seconds);
    // The stereo frames of the last render, for inspection.
    const std::vector<float>& lastMix() const { return mix_; }

  private:
    friend class AudioSource;
    friend class World;
    explicit AudioSystem(World& world);
    void add(AudioSource& source);
    void mixSource(AudioSource& source, size_t frames);

    AudioMixer mixer_;
    std::shared_ptr<AudioSink> sink_ = std::make_shared<SilentAudioSink>();
    std::vector<Ref<AudioSource>> sources_;
    std::vector<std::weak_ptr<AudioStream>> streams_;
    std::vector<float> mix_;
    double framesDue_ = 0;
};

}  // namespace engine
