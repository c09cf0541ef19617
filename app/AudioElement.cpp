/*
 * Play marks the element busy and sets a countdown, which update runs down to free it again.
 */
#include "app/AudioElement.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace app {

void AudioElement::awake() {
    if (!audioSource)
        audioSource = getComponent<engine::AudioSource>();
}

bool AudioElement::Play(std::shared_ptr<engine::AudioClip> clip) {
    if (isPlaying || !clip)
        return false;
    isPlaying = true;
    if (auto* source = audioSource.get()) {
        source->clip = clip;
        source->play();
    }
    timeRemain = clip->length();
    return true;
}

void AudioElement::update() {
    if (!isPlaying)
        return;
    timeRemain -= engine::Time::deltaTime();
    // A clip of 0.5 seconds with frames of 0.25 frees the element on the second update.
    if (timeRemain <= 0) {
        isPlaying = false;
        timeRemain = 0;
    }
}

}  // namespace app
