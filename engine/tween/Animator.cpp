/*
 * Advances one named state at a time: each update moves time_ on, writes the state's tracks to the
 * object, fires the events passed and then, if the state is over, enters the next one. The current
 * state is kept by name and looked up again when needed, since adding states can move them in
 * memory. enter() only resets the playback fields; the object itself changes at the next step.
 */
#include "engine/tween/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/tween/Fadeable.h"

namespace engine {
namespace {

// Returns the end value itself at 1, free of the rounding that the sum could bring.
Vector3 interpolate(Vector3 from, Vector3 to, float k) {
    return k == 1 ? to : from + (to - from) * k;
}

}  // namespace

void Animator::addState(AnimatorState state) {
    for (auto& existing : states_)
        if (existing.name == state.name) {
            // Replaced in place, so the default state stays first. If it is the current one,
            // playback goes on at the same time_ with the new data.
            existing = std::move(state);
            return;
        }
    states_.push_back(std::move(state));
    // States added to an animator that is already running: the first one is entered as on enable.
    if (current_.empty() && isActiveAndEnabled())
        enter(states_.front(), 0);
}

const AnimatorState* Animator::findState(std::string_view name) const {
    for (const auto& state : states_)
        if (state.name == name)
            return &state;
    return nullptr;
}

void Animator::play(std::string_view name, float normalizedTime) {
    const AnimatorState* state = findState(name);
    if (!state) {
        Log::warning("Animator on " + object().name() + " has no state \"" + std::string(name) + "\"");
        return;
    }
    // For a state of 2 seconds, 0.5 starts at 1 second; a negative fraction counts as 0.
    enter(*state, std::max(0.0f, normalizedTime) * state->length);
}

void Animator::enter(const AnimatorState& state, float time) {
    current_ = state.name;
    time_ = time;
    firstStep_ = true;
    stopped_ = false;
}

float Animator::normalizedTime() const {
    const AnimatorState* state = findState(current_);
    if (!state)
        return 0;
    // A state without length counts as complete, which also avoids dividing by zero.
    return state->length > 0 ? time_ / state->length : 1;
}

bool Animator::isPlaying() const {
    const AnimatorState* state = findState(current_);
    if (!state || stopped_)
        return false;
    return state->loop || time_ < state->length;
}

void Animator::onEnable() {
    if (!states_.empty())
        enter(states_.front(), 0);
}

void Animator::update() {
    if (!stopped_ && !current_.empty())
        advance(world().time().deltaTime * speed);
}

void Animator::advance(float dt) {
    const AnimatorState* state = findState(current_);
    if (!state)
        return;
    float from = time_;
    time_ += dt;
    std::string entered = current_;
    // Tracks come before events, so the receivers find the object already in this step's pose.
    applyTracks(*state, time_);
    fireEvents(*state, from, time_);
    // An event may have entered another state: that state starts on the next step.
    if (current_ != entered || state->loop || time_ < state->length || state->next.empty())
        return;
    // The next state starts at 0 and the overshoot is dropped: a 1-second state left at 1.02 does
    // not pass on the 0.02.
    if (const AnimatorState* next = findState(state->next))
        enter(*next, 0);
}

void Animator::applyTracks(const AnimatorState& state, float time) {
    float local = time;
    // A looping state of 2 seconds at time 5 is at 1, so its progress is 0.5. One that does not
    // loop is held at 1 after its end.
    if (state.loop && state.length > 0)
        local = std::fmod(time, state.length);
    float progress = state.length > 0 ? std::min(1.0f, local / state.length) : 1;
    for (const auto& track : state.tracks) {
        Vector3 value = interpolate(track.from, track.to, evaluate(track.ease, progress));
        switch (track.property) {
            case AnimationTrack::Property::Alpha:
                if (auto* fadeable = object().getComponent<Fadeable>())
                    fadeable->setAlpha(value.x);
                break;
            case AnimationTrack::Property::LocalScale:
                object().localScale = value;
                break;
            case AnimationTrack::Property::LocalPosition:
                object().localPosition = value;
                break;
        }
    }
}

void Animator::fireEvents(const AnimatorState& state, float from, float to) {
    if (state.events.empty())
        return;
    // Events due in (from, to]; on the first step of a state, those at its very start too.
    bool includeStart = firstStep_;
    firstStep_ = false;
    float length = state.length;
    std::string entered = current_;
    auto fire = [&](float cycleStart, float lo, float hi, bool inclusiveLo) {
        for (const auto& event : state.events) {
            float at = cycleStart + event.time;
            if ((inclusiveLo ? at >= lo : at > lo) && at <= hi) {
                bool received = false;
                // The call stands left of the ||, so every behaviour gets the message even after
                // one has accepted it.
                for (auto* behaviour : object().getComponents<Behaviour>())
                    received = behaviour->receiveMessage(event.method, event.argument) || received;
                if (!received)
                    Log::warning("animation event " + event.method + " on " + object().name() +
                                 " has no receiver");
                // The remaining events belong to a state that has been left, so they are dropped.
                if (current_ != entered)
                    return false;  // the event changed the state
            }
        }
        return true;
    };
    if (!state.loop || length <= 0) {
        // The upper bound stops at the state's end. With length 1, a step from 0.9 to 1.3 fires an
        // event at 1; the next step has the empty range (1.3, 1.3] and fires nothing.
        fire(0, from, std::min(to, std::max(length, from)), includeStart);
        return;
    }
    // A looping state fires its events once per loop passed.
    float cycle = std::floor(from / length) * length;
    bool inclusive = includeStart;
    // Walks through each loop the step touches. With length 1, a step from 0.8 to 2.1 covers (0.8,
    // 1], [1, 2] and [2, 2.1], so an event at 0.5 fires once, at 1.5, and one at 0 fires at 1 and
    // at 2.
    while (cycle <= to) {
        if (!fire(cycle, std::max(from, cycle), std::min(to, cycle + length), inclusive || from < cycle))
            return;
        cycle += length;
        // Later loops include their start, as the step passes through it.
        inclusive = true;
    }
}

}  // namespace engine
