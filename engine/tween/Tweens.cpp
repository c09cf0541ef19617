/*
 * Builds the tweens for position, scale, alpha and plain values, and steps them through one driver
 * per world. Each factory fills a TweenState with a guard, a target and a begin function, then
 * add() gives the state to the driver and wraps it in a handle. The begin function reads the start
 * value on the first step and returns the applier used from then on. Finished tweens are only
 * marked; the driver removes them at the end of its step.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {
namespace {

Vector3 interpolate(Vector3 from, Vector3 to, float k) {
    // Returns the end value itself at k = 1, as from + (to - from) can miss it by a rounding
    // error.
    return k == 1 ? to : from + (to - from) * k;
}
float interpolate(float from, float to, float k) {
    return k == 1 ? to : from + (to - from) * k;
}

// The tweens of one world (a world service), stepped at its AfterUpdate phase.
class TweenDriver : public WorldService {
  public:
    static constexpr ServiceSlot kServiceSlot = ServiceSlot::Tweens;
    static TweenDriver& of(World& world) { return world.service<TweenDriver>(); }

    explicit TweenDriver(World& world) : time_(world.time()) {
        world.join(FramePhase::AfterUpdate, FramePriority::kTweens, [this] { step(); });
    }

    void add(std::shared_ptr<TweenState> state) {
        state->createdFrame = time_.frameCount;
        tweens_.push_back(std::move(state));
    }

    void step() {
        // Tweens made while stepping (by completions) start counting with the next frame.
        size_t count = tweens_.size();
        for (size_t i = 0; i < count; ++i) {
            TweenState* tween = tweens_[i].get();
            // A tween made in frame 10 takes its first step in frame 11, which leaves the caller
            // time to chain setEase(), setDelay() and the like.
            if (tween->finished || tween->createdFrame >= time_.frameCount)
                continue;
            if (!tween->targetAlive()) {
                // Marked without finish(), so neither the applier nor the completion runs for a
                // lost target.
                tween->finished = true;
                continue;
            }
            tween->step(tween->ignoreTimeScale ? time_.unscaledDeltaTime : time_.deltaTime);
        }
        std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& t) { return t->finished; });
    }

    size_t kill(const void* target, bool complete) {
        size_t killed = 0;
        for (size_t i = 0; i < tweens_.size(); ++i) {
            // Copies the pointer, since a completion run by kill() may add tweens and move the
            // vector's elements. The size is read again on each round, so tweens added for the
            // same target are killed and counted too.
            auto tween = tweens_[i];
            if (tween->finished || tween->target != target || !tween->targetAlive())
                continue;
            ++killed;
            tween->kill(complete);
        }
        return killed;
    }

    size_t running() const {
        return static_cast<size_t>(std::count_if(
            tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->finished && t->targetAlive(); }));
    }

  private:
    const FrameTime& time_;
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

std::shared_ptr<TweenState> objectTween(SceneObject& object, float duration) {
    auto state = std::make_shared<TweenState>();
    state->guard = TweenState::Guard::Object;
    state->objectGuard = Ref<SceneObject>(object);
    state->target = &object;
    state->duration = duration;
    return state;
}

}  // namespace

Tween Tweens::add(World& world, std::shared_ptr<TweenState> state) {
    TweenDriver::of(world).add(state);
    return Tween(std::move(state));
}

Tween Tweens::move(SceneObject& object, Vector3 to, float duration) {
    auto state = objectTween(object, duration);
    SceneObject* target = &object;  // stepped only while the guard finds it alive
    state->begin = [target, to]() -> TweenState::Applier {
        // Read after the delay, so a delayed move starts from where the object is by then.
        Vector3 from = target->localPosition;
        return [target, from, to](float k) { target->localPosition = interpolate(from, to, k); };
    };
    return add(object.world(), std::move(state));
}

Tween Tweens::scale(SceneObject& object, Vector3 to, float duration) {
    auto state = objectTween(object, duration);
    SceneObject* target = &object;
    state->begin = [target, to]() -> TweenState::Applier {
        Vector3 from = target->localScale;
        return [target, from, to](float k) { target->localScale = interpolate(from, to, k); };
    };
    return add(object.world(), std::move(state));
}

Tween Tweens::fade(Component& owner, Fadeable& target, float to, float duration) {
    auto state = std::make_shared<TweenState>();
    state->guard = TweenState::Guard::Component;
    // Fadeable has no Ref of its own here, so the owning component guards the raw pointer: the two
    // must live and die together. Its Component address is also what kill() compares with.
    state->componentGuard = Ref<Component>(owner);
    state->target = &owner;
    state->duration = duration;
    Fadeable* fadeable = &target;
    state->begin = [fadeable, to]() -> TweenState::Applier {
        float from = fadeable->alpha();
        return [fadeable, from, to](float k) { fadeable->setAlpha(interpolate(from, to, k)); };
    };
    return add(owner.world(), std::move(state));
}

Tween Tweens::value(float from, float to, float duration, std::function<void(float)> setter) {
    // Has no guard and no target: until link() is called, Tweens::kill() cannot find it, and
    // nothing but its end or its handle stops it.
    auto state = std::make_shared<TweenState>();
    state->duration = duration;
    state->begin = [from, to, setter = std::move(setter)]() -> TweenState::Applier {
        return [from, to, setter](float k) { setter(interpolate(from, to, k)); };
    };
    return add(World::current(), std::move(state));
}

size_t Tweens::kill(const void* target, bool complete) {
    // A null target would match the unlinked value tweens, so it is answered with 0 here.
    return target ? TweenDriver::of(World::current()).kill(target, complete) : 0;
}

size_t Tweens::runningCount() {
    return runningCount(World::current());
}
size_t Tweens::runningCount(World& world) {
    return TweenDriver::of(world).running();
}

}  // namespace engine
