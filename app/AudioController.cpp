/*
 * Plays music on one source and effects on pooled elements, after awake has made the parts that
 * are missing. PlayMusic runs the ChangeMusic routine, and the two share isTransition and
 * transition_ to keep to one change at a time. Music loudness has two separate controls: the fades
 * move the mixer group, while SetMusicValue sets the source's own volume.
 */
#include "app/AudioController.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace app {

namespace {

// Copies the sound settings of the given source but not its clip, which comes later with Play.
engine::AudioSource& addSource(engine::SceneObject& object, const engine::AudioSource* like) {
    auto& source = object.addComponent<engine::AudioSource>();
    source.playOnAwake = false;
    if (like) {
        source.volume = like->volume;
        source.pitch = like->pitch;
        source.mute = like->mute;
        source.loop = like->loop;
        source.outputGroup = like->outputGroup;
    }
    return source;
}

}  // namespace

void AudioController::awake() {
    MakeMissingParts();
}

void AudioController::MakeMissingParts() {
    auto& mixer = engine::AudioSystem::of(world()).mixer();
    // Each part is tested on its own, so what the template supplied is kept and a second call
    // makes nothing twice.
    if (!audioSource) {
        auto& source = addSource(object(), nullptr);
        source.loop = true;
        source.outputGroup = &mixer.group(kMusicGroup);
        audioSource = source;
    }
    if (!volumeDown)
        volumeDown = &mixer.addSnapshot("MusicDown", {{kMusicGroup, 0.0f}});
    if (!volumeUp)
        volumeUp = &mixer.addSnapshot("MusicUp", {{kMusicGroup, 1.0f}});
    if (!elementTemplate) {
        auto& holder = engine::SceneObject::create("AudioElement", &object());
        // The source goes on before the element, so that the element's awake can find it. The
        // holder is switched off last, as it serves only as a model to copy from.
        addSource(holder, nullptr);
        elementTemplate = holder.addComponent<AudioElement>();
        holder.setActive(false);
    }
    if (sfxClip.empty())
        for (const char* path : kSfxPaths)
            sfxClip.push_back(engine::AudioClip::load(world().resources(), path));
}

void AudioController::FadeUp(float seconds) {
    if (volumeUp)
        volumeUp->transitionTo(seconds);
}

void AudioController::FadeDown(float seconds) {
    if (volumeDown)
        volumeDown->transitionTo(seconds);
}

void AudioController::PlayMusic(std::shared_ptr<engine::AudioClip> sound) {
    // Left running, the earlier change would still switch clips. With a fade of 0.3 seconds and
    // calls at 0 and 0.1, it would start its clip at 0.3, just before the newer one at 0.4, and
    // clear isTransition at 0.6 while the newer ran on to 0.7.
    if (isTransition)
        stopRoutine(transition_);
    transition_ = startRoutine("ChangeMusic", ChangeMusic(std::move(sound)));
}

engine::Routine AudioController::ChangeMusic(std::shared_ptr<engine::AudioClip> sound) {
    isTransition = true;
    FadeDown(fadeTime);
    co_await engine::waitSeconds(fadeTime);
    if (auto* source = audioSource.get()) {
        source->stop();
        source->clip = sound;
        source->play();
    }
    FadeUp(fadeTime);
    co_await engine::waitSeconds(fadeTime);
    isTransition = false;
}

void AudioController::StopMusic() {
    if (auto* source = audioSource.get(); source && source->clip)
        source->stop();
}

AudioElement& AudioController::FindFreeElement() {
    AudioElement* free = nullptr;
    // The loop doesn't stop at the first hit: with the first and third elements idle, the third is
    // taken. References whose element is gone are skipped.
    for (const auto& element : elements)
        if (auto* e = element.get(); e && !e->IsPlaying())
            free = e;
    return free ? *free : CreateElement();
}

AudioElement& AudioController::CreateElement() {
    const AudioElement* model = elementTemplate.get();
    const engine::AudioSource* modelSource = model ? model->audioSource.get() : nullptr;
    auto& holder = engine::SceneObject::create(model ? model->object().name() : "AudioElement", &object());
    auto& source = addSource(holder, modelSource);
    auto& element = holder.addComponent<AudioElement>();
    element.audioSource = source;
    elements.emplace_back(element);
    return element;
}

void AudioController::PlaySfx(std::shared_ptr<engine::AudioClip> clip) {
    FindFreeElement().Play(std::move(clip));
}

void AudioController::PlaySfx(SFX_ID id) {
    AudioElement& element = FindFreeElement();
    auto index = static_cast<size_t>(id);
    // An id past the end plays nothing, and so does a negative one, which the cast turns into a
    // huge index.
    if (index < sfxClip.size() && sfxClip[index])
        element.Play(sfxClip[index]);
}

void AudioController::SetMusicValue(float value) {
    world().prefs().setFloat(MUS_KEY, value);
    if (auto* source = audioSource.get())
        source->volume = value;
}

void AudioController::TurnOn() {
    world().prefs().setFloat(MUS_KEY, 1);
}

void AudioController::TurnOff() {
    // Overwrites the stored volume: after 0.4, turning off stores 0 and turning on again stores 1,
    // not 0.4.
    world().prefs().setFloat(MUS_KEY, 0);
}

bool AudioController::IsTurnOn() const {
    return GetValue() > 0;
}

float AudioController::GetValue() const {
    // With nothing stored yet the value is 1, so sound counts as on.
    return world().prefs().getFloat(MUS_KEY, 1);
}

}  // namespace app
