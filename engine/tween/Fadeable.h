#pragma once

namespace engine {

// Something whose opacity a tween or an animator can change: widgets and canvas groups.
// Fades find it on an object with getComponent<Fadeable>(), so implementers are components too.
class Fadeable {
  public:
    virtual ~Fadeable() = default;
    virtual float alpha() const = 0;
    virtual void setAlpha(float alpha) = 0;
};

}  // namespace engine
