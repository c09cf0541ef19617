#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace engine {
class Clock;
}

namespace emulation {

// How the emulation thread keeps time with the rest of the app, one code path for both fronts.
//
// On a clock that follows real time (the window) the thread runs freely: the core paces itself, and the
// waits between passes are real waits on the world's monotonic clock that a stop cuts short.
//
// On virtual time (headless runs, tests) the two threads go in lockstep: on each engine frame the main
// thread hands the emulation thread one pass and waits until it is done, so every main-thread call falls
// between two core frames and a run gives the same pixels wherever it runs.
class EmulationPace {
  public:
    // Past this the main thread says it is still waiting; past kGiveUpSeconds it goes on without the pass.
    static constexpr double kWarnSeconds = 1.0;
    static constexpr double kGiveUpSeconds = 10.0;

    explicit EmulationPace(const engine::Clock& clock);

    bool lockstep() const { return lockstep_; }
    // Seconds of the world's monotonic clock.
    double now() const;

    // ---- Emulation thread ----
    // Lockstep: waits for the next pass; false once a stop was asked for. Real time: true at once (false
    // once stopped).
    bool beginPass();
    // Lockstep: the pass is done, the main thread goes on. Real time: nothing.
    void endPass();
    // Real time: waits that long, or until a stop. Lockstep: nothing (the next pass is the wait).
    void idle(double seconds);

    // ---- Main thread ----
    // Lockstep: runs one pass of the emulation thread and waits for it (bounded); false when the thread
    // did not finish it in time. Real time: nothing.
    bool runPass();
    // Ends every wait of the emulation thread; no pass begins after it.
    void stop();
    bool stopped() const { return stop_.load(); }

  private:
    const engine::Clock& clock_;
    const bool lockstep_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool passAsked_ = false;  // guarded by mutex_
    bool passDone_ = false;   // guarded by mutex_
};

}  // namespace emulation
