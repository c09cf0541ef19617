#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

// A component with a life cycle. The world calls, in this order (see World.h for the whole frame):
//   awake        once, when its object is first active in the hierarchy (also when the behaviour itself
//                is disabled);
//   onEnable     each time it becomes enabled and active in the hierarchy (right after awake the first time);
//   start        once, before its first update, on the first frame on which it is enabled;
//   update / lateUpdate   every frame while enabled and active;
//   onDisable    each time it stops being enabled and active (also just before destruction);
//   onDestroy    once, when it is destroyed, if it was awake.
// Routines started by a behaviour stop when its object is deactivated or the behaviour is destroyed;
// delayed calls (invoke) survive deactivation and stop with destruction.
class Behaviour : public Component {
  public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool isAwake() const { return awake_; }
    bool isStarted() const { return started_; }

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onApplicationQuit() {}

    // Routines. A start on an inactive object fails (logged) and returns an empty handle.
    RoutineHandle startRoutine(Routine routine);
    RoutineHandle startRoutine(std::string name, Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopRoutine(const std::string& name);
    void stopAllRoutines();
    size_t runningRoutineCount() const;

    // Delayed calls on scaled game time. rate > 0 repeats every rate seconds.
    using InvokeId = uint64_t;
    InvokeId invoke(std::function<void()> action, double delaySeconds);
    InvokeId invokeRepeating(std::function<void()> action, double delaySeconds, double rateSeconds);
    void cancelInvoke(InvokeId id);
    void cancelInvokes();
    bool isInvoking() const;

    // Engine messages to this object by method name (how native plug-ins answer the app).
    using MessageHandler = std::function<void(const std::string&)>;
    void onMessage(std::string method, MessageHandler handler);
    bool receiveMessage(const std::string& method, const std::string& argument);

  protected:
    Behaviour() = default;

  private:
    friend class World;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable delivered and onDisable not yet
    size_t slot_ = 0;             // place in the world's update list
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<InvokeId> invokes_;
    std::unordered_map<std::string, MessageHandler> messageHandlers_;
};

}  // namespace engine
