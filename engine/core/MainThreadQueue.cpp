/*
 * Collects actions from any thread in entries_ and runs them in batches on the thread that drains.
 * size_ repeats the length of entries_ and is updated under the lock with each change, so empty()
 * can answer without locking. Closing is final: later posts are ignored.
 */
#include "engine/core/MainThreadQueue.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> action, Owner owner) {
    if (!action)
        return;
    std::lock_guard lock(mutex_);
    if (closed_)
        return;
    entries_.push_back({std::move(action), owner});
    size_.store(entries_.size(), std::memory_order_release);
}

size_t MainThreadQueue::drop(Owner owner) {
    std::vector<Entry> dropped;  // destroyed outside the lock: an action's captures may post again
    std::lock_guard lock(mutex_);
    // Stable, so the remaining actions keep their order: with A1, B1, A2 queued, dropping A leaves
    // B1 and returns 2.
    auto keep = std::stable_partition(entries_.begin(), entries_.end(),
                                      [owner](const Entry& e) { return e.owner != owner; });
    dropped.insert(dropped.end(), std::make_move_iterator(keep), std::make_move_iterator(entries_.end()));
    entries_.erase(keep, entries_.end());
    size_.store(entries_.size(), std::memory_order_release);
    return dropped.size();
}

size_t MainThreadQueue::pending(Owner owner) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [owner](const Entry& e) { return e.owner == owner; }));
}

void MainThreadQueue::drain() {
    if (empty())
        return;
    // The batch is a local that borrows the storage of running_, so an action that itself calls
    // drain works on a separate vector.
    std::vector<Entry> batch = std::move(running_);
    batch.clear();
    {
        std::lock_guard lock(mutex_);
        // entries_ receives the emptied vector with its capacity, so the two buffers take turns.
        batch.swap(entries_);
        size_.store(0, std::memory_order_release);
    }
    for (auto& entry : batch) {
        try {
            entry.action();
        } catch (const std::exception& e) {
            Log::error(std::string("a main-thread action failed: ") + e.what());
        } catch (...) {
            Log::error("a main-thread action failed");
        }
    }
    batch.clear();
    running_ = std::move(batch);
}

void MainThreadQueue::close() {
    // Declared outside the locked block, so captures are destroyed after the lock is released and
    // may post without a deadlock.
    std::vector<Entry> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(entries_);
        size_.store(0, std::memory_order_release);
    }
}

}  // namespace engine
