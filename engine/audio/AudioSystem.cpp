/*
 * Mixes a world's playing sources and streams into stereo frames once a frame. The hook joined in
 * the constructor advances the mixer and calls render, which turns elapsed time into a frame
 * count, adds each source through mixSource, lets the streams add theirs, clamps the sum and
 * writes it to the sink. Sources enter through add and leave at the first render after they stop.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace engine {

AudioSystem& AudioSystem::of(World& world) {
    return world.service<AudioSystem>();
}

AudioSystem::AudioSystem(World& world) {
    FrameTime& time = world.time();
    // The mixer goes first so that the sound mixed in this frame already has this frame's group
    // volumes. The time is captured by reference, so each call reads its current values.
    world.join(FramePhase::Render, FramePriority::kAudio, [this, &time] {
        mixer_.advance(time.deltaTime);
        render(time.unscaledDeltaTime);
    });
}

void AudioSystem::setSink(std::shared_ptr<AudioSink> sink) {
    assertMainThread();
    // sink_ is never left null, which lets render and sink() use it unchecked. The carried
    // fraction counts frames at the old sink's rate, so it is reset.
    sink_ = sink ? std::move(sink) : std::make_shared<SilentAudioSink>();
    framesDue_ = 0;
}

void AudioSystem::add(AudioSource& source) {
    assertMainThread();
    for (const auto& ref : sources_)
        if (ref.get() == &source)
            return;
    sources_.emplace_back(source);
}

void AudioSystem::render(double seconds) {
    assertMainThread();
    // Whole frames only; the remainder carries over so that a second of frames is a second of sound.
    framesDue_ += std::max(0.0, seconds) * sink_->sampleRate();
    // At 48000 Hz, 0.0101 s is 484.8 frames: 484 are mixed and 0.8 waits, so the next 0.0101 s
    // gives 485.
    auto frames = static_cast<size_t>(framesDue_);
    framesDue_ -= static_cast<double>(frames);
    mix_.assign(frames * 2, 0.0f);
    std::erase_if(sources_, [](const Ref<AudioSource>& ref) { return !ref || !ref->isPlaying(); });
    for (const auto& ref : sources_)
        mixSource(*ref, frames);
    std::erase_if(streams_, [](const std::weak_ptr<AudioStream>& s) { return s.expired(); });
    // Iterates over a copy, so a stream that adds another from mixInto does not invalidate the
    // loop; the new one is first heard at the next render.
    for (const auto& weak : std::vector(streams_))
        if (auto stream = weak.lock())
            stream->mixInto(mix_, sink_->sampleRate());
    for (float& sample : mix_)
        sample = std::clamp(sample, -1.0f, 1.0f);
    if (frames > 0)
        sink_->write(mix_);
}

void AudioSystem::mixSource(AudioSource& source, size_t frames) {
    const AudioClip* clip = source.clip.get();
    if (!clip || clip->frameCount() == 0) {
        source.stop();
        return;
    }
    const auto& samples = clip->samples();
    const size_t length = clip->frameCount();
    const size_t channels = static_cast<size_t>(clip->channels());
    float gain = source.mute ? 0 : std::clamp(source.volume, 0.0f, 1.0f);
    if (source.outputGroup)
        gain *= source.outputGroup->volume();
    // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz sink at pitch 1 steps by 0.5. A
    // negative pitch counts as 0.
    double step = static_cast<double>(clip->frequency()) / sink_->sampleRate() * std::max(0.0f, source.pitch);
    double position = source.position_;
    for (size_t f = 0; f < frames; ++f) {
        if (position >= static_cast<double>(length)) {
            if (!source.loop)
                break;
            // Keeps the overshoot so that the loop stays in time: 100.5 in a clip of 100 frames
            // becomes 0.5.
            position = std::fmod(position, static_cast<double>(length));
        }
        // Linear interpolation between neighbouring frames of the clip.
        auto index = static_cast<size_t>(position);
        float frac = static_cast<float>(position - static_cast<double>(index));
        // The last frame blends into the first when looping; otherwise it blends with itself,
        // which avoids reading past the end.
        size_t next = index + 1 < length ? index + 1 : (source.loop ? 0 : index);
        for (size_t c = 0; c < 2; ++c) {
            size_t channel = channels == 2 ? c : 0;
            float a = samples[index * channels + channel], b = samples[next * channels + channel];
            mix_[2 * f + c] += (a + (b - a) * frac) * gain;
        }
        position += step;
    }
    source.position_ = position;
    // A clip that played to its end stops and goes back to its start, as stop() leaves it.
    if (!source.loop && position >= static_cast<double>(length))
        source.stop();
}

}  // namespace engine
