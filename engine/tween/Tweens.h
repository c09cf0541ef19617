#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Fadeable.h"
#include "engine/tween/Tween.h"

namespace engine {

class World;

// Makes tweens and runs them. Each world has its own driver, which steps every tween once a frame,
// after the behaviours' update (FramePhase::AfterUpdate), on the frame's scaled or unscaled time.
class Tweens {
  public:
    // The local position or scale of an object; the tween dies with the object.
    static Tween move(SceneObject& object, Vector3 to, float duration);
    static Tween scale(SceneObject& object, Vector3 to, float duration);
    static Tween scale(SceneObject& object, float to, float duration) {
        return scale(object, {to, to, to}, duration);
    }

    // The alpha of a widget or canvas group; the tween dies with the component.
    template <class T>
    requires std::derived_from<T, Component> && std::derived_from<T, Fadeable>
    static Tween fade(T& target, float to, float duration) {
        return fade(static_cast<Component&>(target), static_cast<Fadeable&>(target), to, duration);
    }
    static Tween fade(Component& owner, Fadeable& target, float to, float duration);

    // A value handed to a setter, in the current world; link() it to an object to end it with the object.
    static Tween value(float from, float to, float duration, std::function<void(float)> setter);

    // Kills the tweens of a target (an object, a fading component, or the object a tween is linked to).
    // Answers how many were running.
    static size_t kill(const void* target, bool complete = false);
    static size_t runningCount();
    static size_t runningCount(World& world);

  private:
    static Tween add(World& world, std::shared_ptr<TweenState> state);
};

}  // namespace engine
