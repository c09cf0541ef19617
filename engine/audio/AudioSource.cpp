/*
 * Keeps a source's playing flag and its position in clip frames. play registers the source with
 * the world's AudioSystem, whose render advances the position and drops sources that have stopped.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace engine {

void AudioSource::play() {
    if (!clip)
        return;
    position_ = 0;
    playing_ = true;
    AudioSystem::of(world()).add(*this);
}

void AudioSource::stop() {
    playing_ = false;
    position_ = 0;
}

float AudioSource::time() const {
    return clip ? static_cast<float>(position_ / clip->frequency()) : 0;
}

void AudioSource::setTime(float seconds) {
    if (!clip)
        return;
    double frames = static_cast<double>(seconds < 0 ? 0 : seconds) * clip->frequency();
    // Past the end means the frame count itself, where a playing source without loop stops at the
    // next render.
    position_ = std::min(frames, static_cast<double>(clip->frameCount()));
}

void AudioSource::onEnable() {
    if (playOnAwake)
        play();
}

void AudioSource::onDisable() {
    stop();
}

}  // namespace engine
