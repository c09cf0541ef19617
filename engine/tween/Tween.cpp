/*
 * Advances a single tween and lets its handle change or end it. step() counts time through the
 * delay, calls begin() once to get the applier, then feeds it eased progress until finish()
 * applies the end value and runs the completion. Handle and driver share the state, so a setter
 * takes effect at the next step; on an empty handle the setters do nothing.
 */
#include "engine/tween/Tween.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

bool TweenState::targetAlive() const {
    switch (guard) {
        case Guard::None:
            return true;
        case Guard::Object:
            return objectGuard.get() != nullptr;
        case Guard::Component:
            return componentGuard.get() != nullptr;
    }
    return true;
}

void TweenState::step(float dt) {
    elapsed += dt;
    if (elapsed < delay)
        return;
    if (!started) {
        apply = begin();
        started = true;
    }
    // Frame times summed in floating point fall a hair short of the duration: a microsecond's slack
    // keeps a 0.3 s tween at 60 frames a second ending on its 18th frame.
    double progress = duration > 0 ? (elapsed - delay) / duration : 1;
    if (progress >= 1 - 1e-6)
        finish();
    else
        apply(evaluate(ease, static_cast<float>(progress)));
}

void TweenState::finish() {
    // A tween killed with a jump to its end may not have left its delay yet, so the applier is
    // made here.
    if (!started) {
        apply = begin();
        started = true;
    }
    apply(1);
    // Set before the completion runs, so a kill() from inside it returns at once instead of
    // finishing twice.
    finished = complete = true;
    if (!completed)
        return;
    // The completion may make or kill tweens (this one included): take it out first.
    auto action = std::move(completed);
    completed = nullptr;
    try {
        action();
    } catch (const std::exception& e) {
        Log::error(std::string("tween completion failed: ") + e.what());
    } catch (...) {
        Log::error("tween completion failed");
    }
}

Tween& Tween::setEase(Ease ease) {
    if (state_)
        state_->ease = ease;
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    if (state_)
        state_->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::setIgnoreTimeScale(bool ignore) {
    if (state_)
        state_->ignoreTimeScale = ignore;
    return *this;
}

Tween& Tween::onComplete(std::function<void()> action) {
    if (state_)
        state_->completed = std::move(action);
    return *this;
}

Tween& Tween::link(SceneObject& object) {
    if (!state_)
        return *this;
    // An existing guard stays, because the applier writes to what it protects; only the target
    // that Tweens::kill() looks for changes.
    if (state_->guard == TweenState::Guard::None) {
        state_->guard = TweenState::Guard::Object;
        state_->objectGuard = Ref<SceneObject>(object);
    }
    state_->target = &object;
    return *this;
}

void TweenState::kill(bool jumpToEnd) {
    if (finished)
        return;
    if (jumpToEnd && targetAlive()) {
        finish();
        return;
    }
    // Leaves complete false, which tells a killed tween from one that reached its end.
    finished = true;
    completed = nullptr;
}

void Tween::kill(bool complete) {
    if (state_)
        state_->kill(complete);
}

}  // namespace engine
