#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Ease.h"

namespace engine {

// The state of one tween, shared by its handle and the world's tween driver.
struct TweenState {
    enum class Guard { None, Object, Component };
    using Applier = std::function<void(float eased)>;

    Guard guard = Guard::None;
    Ref<SceneObject> objectGuard;
    Ref<Component> componentGuard;
    const void* target = nullptr;
    // Called on the first step: takes the start value and returns what applies an eased progress.
    std::function<Applier()> begin;
    Applier apply;
    std::function<void()> completed;
    Ease ease = Ease::Linear;
    float duration = 0;
    float delay = 0;
    double elapsed = 0;  // seconds counted, delay included
    bool ignoreTimeScale = false;
    int64_t createdFrame = 0;
    bool started = false;
    bool finished = false;  // completed, killed or lost its target
    bool complete = false;

    bool targetAlive() const;
    void step(float dt);
    void finish();
    void kill(bool complete);
};

// A running change of one value over time, made by the functions of Tweens. The handle may be kept or
// dropped: the tween runs until it completes, is killed or its target is destroyed. It takes its start
// value on its first step and counts the time of the frames that begin after it was made.
class Tween {
  public:
    Tween() = default;

    Tween& setEase(Ease ease);
    Tween& setDelay(float seconds);
    // Counts unscaled time, so it runs while the time scale is 0.
    Tween& setIgnoreTimeScale(bool ignore = true);
    // Runs when the tween reaches its end (not when it is killed or loses its target).
    Tween& onComplete(std::function<void()> action);
    // Ties a tween to an object: it dies with the object and counts among the object's tweens for kill().
    Tween& link(SceneObject& object);

    // Stops the tween where it stands; with complete, it first jumps to its end and runs its completion.
    void kill(bool complete = false);

    bool isActive() const { return state_ && !state_->finished && state_->targetAlive(); }
    bool isComplete() const { return state_ && state_->complete; }
    float elapsed() const { return state_ ? static_cast<float>(state_->elapsed) : 0; }
    float duration() const { return state_ ? state_->duration : 0; }

  private:
    friend class Tweens;
    explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}
    std::shared_ptr<TweenState> state_;
};

}  // namespace engine
