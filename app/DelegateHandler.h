#pragma once

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/RunInstance.h"
#include "engine/core/Behaviour.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Ref.h"

namespace app {

// Runs callbacks that other threads (native code among them) hand in on the main thread, oldest first,
// through the world's main-thread queue (drained once a frame). A callback queued while a drain runs waits
// for the next frame. Callbacks wait only while a handler is there: queued before one wakes or after it is
// destroyed, they are dropped, and destroying it drops those still waiting.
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
    static bool HasQueuedActions();

    void awake() override;
    void onDestroy() override;

  private:
    static void Queue(std::function<void()> action);

    // The queue of the handler's world and the handler as the owner of what it queues there; read by any
    // thread under targetLock_. Process-wide, as native code calls in with no world: set by the live
    // handler and cleared when it goes, so nothing passes to the next world.
    static inline std::mutex targetLock_;
    static inline std::shared_ptr<engine::MainThreadQueue> target_;
    static inline const void* targetOwner_ = nullptr;
    std::vector<std::any> m_DelegateHandlePreventGCList;
};

}  // namespace app
