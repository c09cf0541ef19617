#pragma once

#include <any>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/RunInstance.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace app {

// Runs callbacks that other threads (native code among them) hand in on the main thread, once per frame,
// oldest first. The queue is swapped out under its lock and the actions run after the lock is released,
// so a thread that queues meanwhile never waits for a drain, and an action queued while a drain runs waits
// for the next frame.
class DelegateHandler : public engine::Behaviour {
  public:
    using InputStringDelegate = void (*)(const char* text);
    using InputManagedStringDelegate = void (*)(InputStringDelegate fnc, const char* text);
    // The native side's registration: it receives the app's callback and the entry to call it through.
    using NativeRegistration = void (*)(InputStringDelegate funcCS, InputManagedStringDelegate queue);

    static DelegateHandler* Instance() { return RunInstance<DelegateHandler>::get(); }

    // From any thread: queues fnc(str) for the main thread.
    static void InputStringDelegateInManagedCode(InputStringDelegate fnc, const char* str);
    static void InputStringDelegateInManagedCode(std::function<void(const std::string&)> fnc,
                                                 std::string str);
    // Registers a text callback with native code through its registration function.
    bool AddCallBack(NativeRegistration funcCPP, InputStringDelegate funcCS);

    // Whether actions wait for the main thread (any thread may ask).
    static bool HasQueuedActions() { return queued_.load(std::memory_order_acquire) > 0; }

    void awake() override;
    void update() override;
    void onDestroy() override;

  private:
    static void Queue(std::function<void()> action);

    static inline std::vector<std::function<void()>> m_ListNeedCall;
    static inline std::mutex queueLock_;
    static inline std::vector<std::function<void()>> m_acctionNeedRun;
    static inline std::atomic<size_t> queued_{0};
    std::vector<std::any> m_DelegateHandlePreventGCList;
};

}  // namespace app
