/*
 * Paces two threads with one mutex, one condition variable and a few flags. In lockstep, runPass
 * raises passAsked_ and sleeps, beginPass consumes it, and endPass raises passDone_ to wake the
 * main thread; in real time just idle waits. The mode is fixed at construction, and stop releases
 * the waits on both sides.
 */
#include "emulation/EmulationPace.h"

#include <chrono>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace emulation {

EmulationPace::EmulationPace(const engine::Clock& clock)
    : clock_(clock), lockstep_(!clock.followsRealTime()) {}

double EmulationPace::now() const {
    return clock_.monotonicSeconds();
}

bool EmulationPace::beginPass() {
    if (!lockstep_)
        return !stop_.load();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return passAsked_ || stop_.load(); });
    if (stop_.load())
        return false;
    passAsked_ = false;
    return true;
}

void EmulationPace::endPass() {
    if (!lockstep_)
        return;
    {
        std::lock_guard lock(mutex_);
        passDone_ = true;
    }
    changed_.notify_all();
}

void EmulationPace::idle(double seconds) {
    if (lockstep_ || seconds <= 0)
        return;
    // The wait is measured on the world's clock; the condition variable only lets a stop cut it short.
    const double until = now() + seconds;
    std::unique_lock lock(mutex_);
    while (!stop_.load()) {
        double left = until - now();
        if (left <= 0)
            break;
        changed_.wait_for(lock, std::chrono::duration<double>(left));
    }
}

bool EmulationPace::runPass() {
    engine::assertMainThread();
    if (!lockstep_ || stop_.load())
        return true;
    std::unique_lock lock(mutex_);
    // Cleared before the request goes out, or the previous pass's flag would end the wait at once.
    passDone_ = false;
    passAsked_ = true;
    changed_.notify_all();
    // A guard against a stuck core only: the pass normally ends long before.
    auto done = [this] { return passDone_ || stop_.load(); };
    if (changed_.wait_for(lock, std::chrono::duration<double>(kWarnSeconds), done))
        return true;
    engine::Log::warning("[Emulation] the emulation thread has not finished its frame after 1 s");
    if (changed_.wait_for(lock, std::chrono::duration<double>(kGiveUpSeconds - kWarnSeconds), done))
        return true;
    engine::Log::error("[Emulation] the emulation thread did not finish its frame; going on without it");
    // Withdraws a request not yet taken up, so the thread does not start it late while the main
    // thread runs on.
    passAsked_ = false;
    return false;
}

void EmulationPace::stop() {
    {
        // Taken even though stop_ is atomic: without it a waiter that has just tested its
        // predicate could sleep through the notification.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
}

}  // namespace emulation
