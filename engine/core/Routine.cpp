/*
 * Runs coroutines in step with the frame loop. Awaiting stores a RoutineWait in the coroutine's
 * promise; resumeFrame() polls those waits and resumes the ready ones, while resumeEndOfFrame()
 * handles the end-of-frame kind. start() runs a routine at once up to its first suspension, and a
 * routine that completes resumes its waiters within the same call. Finished states stay in the
 * list, marked done, until the pass ends and compact() drops them.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Absorbs rounding in summed frame times: a deadline of 1.0 is met at 0.9999999 and not one frame
// later.
constexpr double kEpsilon = 1e-6;

detail::WaitAwaiter makeWait(RoutineWait::Kind kind, double amount = 0,
                             std::function<bool()> condition = {}) {
    RoutineWait wait;
    wait.kind = kind;
    // Holds a duration for now; await_suspend() turns it into a point in time.
    wait.deadline = amount;
    wait.condition = std::move(condition);
    return detail::WaitAwaiter{std::move(wait)};
}
}  // namespace

detail::WaitAwaiter nextFrame() {
    return makeWait(RoutineWait::Kind::NextFrame);
}
detail::WaitAwaiter waitSeconds(double s) {
    return makeWait(RoutineWait::Kind::ScaledSeconds, s);
}
detail::WaitAwaiter waitRealSeconds(double s) {
    return makeWait(RoutineWait::Kind::RealSeconds, s);
}
detail::WaitAwaiter waitUntil(std::function<bool()> c) {
    return makeWait(RoutineWait::Kind::Until, 0, std::move(c));
}
detail::WaitAwaiter waitWhile(std::function<bool()> c) {
    return makeWait(RoutineWait::Kind::While, 0, std::move(c));
}
detail::WaitAwaiter endOfFrame() {
    return makeWait(RoutineWait::Kind::EndOfFrame);
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& promise = h.promise();
    RoutineScheduler& scheduler = *promise.state->scheduler;
    // Time counts from the await, not from the creation of the awaiter: waitSeconds(2) awaited at
    // 10.5 is due at 12.5.
    if (wait.kind == RoutineWait::Kind::ScaledSeconds)
        wait.deadline += scheduler.scaledNow();
    if (wait.kind == RoutineWait::Kind::RealSeconds)
        wait.deadline += scheduler.realNow();
    promise.wait = std::move(wait);
    // ready() compares this with the current frame, so a polled wait never ends in the frame it
    // began.
    promise.state->suspendedFrame = scheduler.frame();
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    RoutineState& parentState = *parent.promise().state;
    auto childState = parentState.scheduler->start(parentState.owner, "", std::move(child));
    // The child has already run up to its first suspension. If it finished there, returning false
    // lets the parent continue without suspending.
    if (!childState || childState->done)
        return false;
    // Held weakly, so waiting does not keep a dropped parent's state alive.
    childState->waiters.push_back(parentState.weak_from_this());
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Routine;
    wait.awaited = std::move(childState);
    parent.promise().wait = std::move(wait);
    parentState.suspendedFrame = parentState.scheduler->frame();
    return true;
}

bool RoutineHandle::running() const {
    return state_ && !state_->done;
}

void RoutineHandle::await_suspend(Routine::Handle waiter) {
    RoutineState& waiterState = *waiter.promise().state;
    state_->waiters.push_back(waiterState.weak_from_this());
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Routine;
    wait.awaited = state_;
    waiter.promise().wait = std::move(wait);
    waiterState.suspendedFrame = waiterState.scheduler->frame();
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& r : routines_)
        finish(*r);
}

double RoutineScheduler::scaledNow() const {
    return time_.time;
}
int64_t RoutineScheduler::frame() const {
    return time_.frameCount;
}

std::shared_ptr<RoutineState> RoutineScheduler::start(Behaviour* owner, std::string name, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.release();
    // An empty routine yields a finished state that never enters the list.
    if (!state->handle) {
        state->done = true;
        return state;
    }
    state->owner = owner;
    state->scheduler = this;
    state->name = std::move(name);
    // A plain back pointer, valid because the state owns the coroutine and destroys it in
    // finish(). It must be set before the first resume, as the awaiters reach the scheduler
    // through it.
    state->handle.promise().state = state.get();
    routines_.push_back(state);
    resume(*state);
    return state;
}

void RoutineScheduler::stop(RoutineState& state) {
    if (state.done)
        return;
    state.stopped = true;
    // A coroutine cannot be destroyed while it is executing. One that stops itself is only marked,
    // and resume() finishes it once it suspends.
    if (!state.running)
        finish(state);
}

void RoutineScheduler::finish(RoutineState& state) {
    state.done = true;
    if (state.handle) {
        // Emptied before destroying, so that destructors inside the coroutine that lead back here
        // find nothing to destroy twice.
        auto handle = std::exchange(state.handle, {});
        handle.destroy();
    }
}

bool RoutineScheduler::ready(const RoutineState& state) const {
    const RoutineWait& wait = state.handle.promise().wait;
    if (wait.kind == RoutineWait::Kind::EndOfFrame)
        return false;
    if (state.suspendedFrame >= frame())
        return false;
    switch (wait.kind) {
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::ScaledSeconds:
            return scaledNow() + kEpsilon >= wait.deadline;
        case RoutineWait::Kind::RealSeconds:
            return realNow() + kEpsilon >= wait.deadline;
        case RoutineWait::Kind::Until:
            return wait.condition();
        case RoutineWait::Kind::While:
            return !wait.condition();
        case RoutineWait::Kind::Routine:
            return !wait.awaited || wait.awaited->done;
        case RoutineWait::Kind::EndOfFrame:
            return false;
    }
    return false;
}

void RoutineScheduler::resume(RoutineState& state) {
    state.running = true;
    // Releases the old condition or awaited state; the next await fills in a new wait.
    state.handle.promise().wait = RoutineWait{};
    state.handle.resume();
    state.running = false;
    // A failed routine is finished without resuming its waiters directly; they find it done in a
    // later resumeFrame().
    if (auto error = state.handle.promise().error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::error("routine " + state.name + " failed: " + e.what());
        } catch (...) {
            Log::error("routine " + state.name + " failed");
        }
        finish(state);
    } else if (state.handle.done() || state.stopped) {
        finish(state);
        resumeWaiters(state);
    }
}

void RoutineScheduler::resumeWaiters(RoutineState& finished) {
    // Taken out first, so the list cannot change while waiters run.
    auto waiters = std::move(finished.waiters);
    for (auto& weak : waiters) {
        auto waiter = weak.lock();
        if (!waiter || waiter->done || waiter->running)
            continue;
        const RoutineWait& wait = waiter->handle.promise().wait;
        // A waiter may have moved on to another wait since it registered, so it is resumed only if
        // it still awaits this routine.
        if (wait.kind == RoutineWait::Kind::Routine && wait.awaited.get() == &finished)
            resume(*waiter);
    }
}

void RoutineScheduler::resumeFrame() {
    // Routines started during this pass ran already; resume only those that waited before it.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        // A copy, because a resumed routine may start others and make the vector reallocate.
        auto state = routines_[i];
        if (state->done)
            continue;
        bool go = false;
        try {
            go = ready(*state);
        } catch (const std::exception& e) {
            Log::error("routine " + state->name + " wait condition failed: " + e.what());
            finish(*state);
            continue;
        }
        if (go)
            resume(*state);
    }
    compact();
}

void RoutineScheduler::resumeEndOfFrame() {
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        auto state = routines_[i];
        // No frame comparison here, so endOfFrame() awaited during a frame ends in that same
        // frame. A routine awaiting it again when resumed by this loop has had its turn and waits
        // for the next pass.
        if (!state->done && state->handle.promise().wait.kind == RoutineWait::Kind::EndOfFrame)
            resume(*state);
    }
    // Removal waits until the loop is over, since erasing earlier would shift the indices.
    compact();
}

size_t RoutineScheduler::count() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return !r->done; }));
}

void RoutineScheduler::compact() {
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& r) { return r->done; });
}

}  // namespace engine
