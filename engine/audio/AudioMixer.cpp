/*
 * Keeps groups and snapshots by name and fades group volumes. transitionTo leads to
 * startTransition, which records one move per named volume; each advance then sets the groups
 * between start and target until the time is up and the moves are cleared. Moves and target_ hold
 * plain pointers, which stay valid because the vectors store unique_ptrs and no entry is removed.
 */
#include "engine/audio/AudioMixer.h"

namespace engine {

void AudioMixerSnapshot::transitionTo(float seconds) {
    mixer_->startTransition(*this, seconds);
}

AudioMixerGroup& AudioMixer::group(std::string_view name) {
    if (auto* found = findGroup(name))
        return *found;
    groups_.push_back(std::make_unique<AudioMixerGroup>(std::string(name)));
    return *groups_.back();
}

AudioMixerGroup* AudioMixer::findGroup(std::string_view name) const {
    for (const auto& g : groups_)
        if (g->name() == name)
            return g.get();
    return nullptr;
}

AudioMixerSnapshot& AudioMixer::addSnapshot(std::string name,
                                            std::vector<std::pair<std::string, float>> volumes) {
    for (const auto& [groupName, volume] : volumes)
        group(groupName);
    // Assigning into the existing object keeps references and target_ pointing at it. A transition
    // already running keeps its old volumes, since moves_ holds copies.
    if (auto* found = findSnapshot(name)) {
        *found = AudioMixerSnapshot(*this, std::move(name), std::move(volumes));
        return *found;
    }
    snapshots_.push_back(std::make_unique<AudioMixerSnapshot>(*this, std::move(name), std::move(volumes)));
    return *snapshots_.back();
}

AudioMixerSnapshot* AudioMixer::findSnapshot(std::string_view name) const {
    for (const auto& s : snapshots_)
        if (s->name() == name)
            return s.get();
    return nullptr;
}

void AudioMixer::startTransition(const AudioMixerSnapshot& snapshot, float seconds) {
    target_ = &snapshot;
    moves_.clear();
    for (const auto& [groupName, volume] : snapshot.volumes()) {
        AudioMixerGroup& g = group(groupName);
        moves_.push_back({&g, g.volume(), volume < 0 ? 0 : volume});
    }
    elapsed_ = 0;
    duration_ = seconds > 0 ? seconds : 0;
    // With a zero duration this sets the targets at once; otherwise the groups stay at their
    // starting volumes.
    advance(0);
}

void AudioMixer::advance(float seconds) {
    if (moves_.empty())
        return;
    elapsed_ += seconds;
    // A microsecond's slack for frame times summed in floating point (see Tween).
    bool done = duration_ <= 0 || elapsed_ >= duration_ * (1 - 1e-6);
    // One second into a 2 second move from 1 to 0.5, k is 0.5 and the volume 0.75.
    float k = done ? 1 : static_cast<float>(elapsed_ / duration_);
    for (const auto& move : moves_)
        move.group->setVolume(done ? move.to : move.from + (move.to - move.from) * k);
    if (done)
        moves_.clear();
}

}  // namespace engine
