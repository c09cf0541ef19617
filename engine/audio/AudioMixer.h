#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class AudioMixer;

// A channel of the mixer that sources play through, with its own volume (a gain, 1 = unchanged).
class AudioMixerGroup {
  public:
    explicit AudioMixerGroup(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    float volume() const { return volume_; }
    void setVolume(float volume) { volume_ = volume < 0 ? 0 : volume; }

  private:
    std::string name_;
    float volume_ = 1;
};

// A stored set of group volumes that the mixer can move to over time.
class AudioMixerSnapshot {
  public:
    AudioMixerSnapshot(AudioMixer& mixer, std::string name,
                       std::vector<std::pair<std::string, float>> volumes)
        : mixer_(&mixer), name_(std::move(name)), volumes_(std::move(volumes)) {}

    const std::string& name() const { return name_; }
    const std::vector<std::pair<std::string, float>>& volumes() const { return volumes_; }
    // Moves every group this snapshot names from where it stands to the snapshot's volume, linearly over
    // the given seconds of game time (0: at once). A later transition takes over from wherever the groups
    // stand then. Groups the snapshot does not name keep their volume.
    void transitionTo(float seconds);

  private:
    AudioMixer* mixer_;
    std::string name_;
    std::vector<std::pair<std::string, float>> volumes_;
};

// The world's audio mixer: named groups and snapshots. Groups and snapshots live as long as the mixer,
// so references to them stay valid.
class AudioMixer {
  public:
    // The group of that name, made on first use.
    AudioMixerGroup& group(std::string_view name);
    AudioMixerGroup* findGroup(std::string_view name) const;

    // Adds a snapshot (replacing the volumes of one of the same name).
    AudioMixerSnapshot& addSnapshot(std::string name, std::vector<std::pair<std::string, float>> volumes);
    AudioMixerSnapshot* findSnapshot(std::string_view name) const;
    // The snapshot last transitioned to; nothing before the first transition.
    const AudioMixerSnapshot* targetSnapshot() const { return target_; }
    bool isTransitioning() const { return !moves_.empty(); }

    // Advances running transitions (the audio system calls this once a frame with the scaled frame time).
    void advance(float seconds);

  private:
    friend class AudioMixerSnapshot;
    struct Move {
        AudioMixerGroup* group;
        float from, to;
    };
    void startTransition(const AudioMixerSnapshot& snapshot, float seconds);

    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::vector<std::unique_ptr<AudioMixerSnapshot>> snapshots_;
    const AudioMixerSnapshot* target_ = nullptr;
    std::vector<Move> moves_;
    double elapsed_ = 0;
    double duration_ = 0;
};

}  // namespace engine
