#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the main thread from any thread: engine messages, the native side's callbacks, and
// whatever a worker thread (the emulation, a network client) has for the main thread. The world drains it
// once a frame, oldest first. The queue is swapped out under its lock and the actions run after the lock is
// released, so a thread that posts meanwhile never waits for a drain, and an action posted while a drain
// runs waits for the next one. Each action may carry an owner key, so that its owner can take back what it
// queued and has not run yet (when it goes away, say).
class MainThreadQueue {
  public:
    using Owner = const void*;

    // Any thread. Dropped once the queue is closed.
    void post(std::function<void()> action, Owner owner = nullptr);
    // Any thread: forgets what the owner queued and has not run yet; answers how many.
    size_t drop(Owner owner);
    // Any thread: how many of the owner's actions wait.
    size_t pending(Owner owner) const;
    // Any thread: whether anything waits.
    bool empty() const { return size_.load(std::memory_order_acquire) == 0; }

    // Main thread: runs what was queued before the call. A failing action is logged and the rest run.
    void drain();
    // Forgets everything and takes nothing more (the world is going).
    void close();

  private:
    struct Entry {
        std::function<void()> action;
        Owner owner;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::vector<Entry> running_;  // the batch of the drain, kept to reuse its storage
    std::atomic<size_t> size_{0};
    bool closed_ = false;
};

}  // namespace engine
