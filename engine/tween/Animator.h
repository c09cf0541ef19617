#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

// What a state of an animator changes on its object, from the start of the state to its end.
struct AnimationTrack {
    enum class Property { Alpha, LocalScale, LocalPosition };
    Property property = Property::Alpha;
    Vector3 from;  // Alpha uses x
    Vector3 to;
    Ease ease = Ease::Linear;
};

// A call to the behaviours of the animator's object (Behaviour::receiveMessage) at a time of a state.
struct AnimationEvent {
    float time = 0;
    std::string method;
    std::string argument;
};

struct AnimatorState {
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::string next;  // the state that follows a state that does not loop, if any
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
};

// Plays named states on its object, on scaled time. The first state added is the default: the animator
// enters it whenever it is enabled (or when that state is added to an enabled animator). A state that does
// not loop holds its end values when it is over, unless it names a next state. Alpha tracks act on the
// object's Fadeable component.
class Animator : public Behaviour {
  public:
    // Adds a state, replacing one of the same name.
    void addState(AnimatorState state);
    bool hasState(std::string_view name) const { return findState(name) != nullptr; }
    bool hasStates() const { return !states_.empty(); }
    const std::vector<AnimatorState>& states() const { return states_; }

    // Enters a state from its start (or from a fraction of its length). An unknown name is logged and
    // changes nothing.
    void play(std::string_view name, float normalizedTime = 0);
    // The current state's name; empty before any state was entered.
    const std::string& currentState() const { return current_; }
    bool isCurrentState(std::string_view name) const { return !current_.empty() && current_ == name; }
    // Time in the current state as a fraction of its length (above 1 once a state that does not loop is over;
    // counts the loops of a looping state).
    float normalizedTime() const;
    // Whether the current state is still running (a looping state always is, until playback stops).
    bool isPlaying() const;
    // Freezes the animator where it stands; play() starts it again.
    void stopPlayback() { stopped_ = true; }

    float speed = 1;

    void onEnable() override;
    void update() override;

  private:
    const AnimatorState* findState(std::string_view name) const;
    void enter(const AnimatorState& state, float time);
    void advance(float dt);
    void applyTracks(const AnimatorState& state, float time);
    void fireEvents(const AnimatorState& state, float from, float to);

    std::vector<AnimatorState> states_;
    std::string current_;
    float time_ = 0;  // seconds in the current state (including earlier loops)
    bool firstStep_ = true;
    bool stopped_ = false;
};

}  // namespace engine
