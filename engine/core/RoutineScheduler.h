#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Clock;
struct FrameTime;

// Runs the world's routines: each one runs at once until its first wait, and is resumed in the frame
// phase its wait belongs to (see World.h). A routine that throws is logged and ends.
class RoutineScheduler {
  public:
    RoutineScheduler(const FrameTime& time, const double& realNow) : time_(time), realNow_(realNow) {}
    ~RoutineScheduler();

    std::shared_ptr<RoutineState> start(Behaviour* owner, std::string name, Routine routine);
    // Ends a routine where it waits; one that stops itself ends at its next wait.
    void stop(RoutineState& state);
    void resumeFrame();
    void resumeEndOfFrame();
    size_t count() const;

    double scaledNow() const;
    double realNow() const { return realNow_; }
    int64_t frame() const;

  private:
    bool ready(const RoutineState& state) const;
    void resume(RoutineState& state);
    void finish(RoutineState& state);
    void resumeWaiters(RoutineState& finished);
    void compact();

    const FrameTime& time_;
    const double& realNow_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace engine
