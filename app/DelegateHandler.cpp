/*
 * Carries callbacks from other threads to the main thread's queue. awake makes the world's queue
 * the shared target with this handler as owner, Queue posts under that owner, and onDestroy
 * withdraws the target and drops what is left. One mutex guards the queue pointer and its owner
 * together, so a poster sees a matching pair.
 */
#include "app/DelegateHandler.h"

#include "engine/core/World.h"
#include "toolkit/OstrineDebug.h"

namespace app {

void DelegateHandler::awake() {
    RunInstance<DelegateHandler>::set(this);
    m_DelegateHandlePreventGCList.clear();
    std::lock_guard lock(targetLock_);
    if (target_)
        target_->drop(targetOwner_);
    target_ = world().mainThreadQueue();
    targetOwner_ = this;
}

void DelegateHandler::Queue(std::function<void()> action) {
    std::lock_guard lock(targetLock_);
    if (target_)
        target_->post(std::move(action), targetOwner_);
}

bool DelegateHandler::HasQueuedActions() {
    std::lock_guard lock(targetLock_);
    return target_ && target_->pending(targetOwner_) > 0;
}

void DelegateHandler::InputStringDelegateInManagedCode(InputStringDelegate fnc, const char* str) {
    if (!fnc)
        return;
    // Copies the text, since the caller's buffer may be gone when the action runs; a null str
    // becomes an empty string.
    Queue([fnc, text = std::string(str ? str : "")] { fnc(text.c_str()); });
}

void DelegateHandler::InputStringDelegateInManagedCode(std::function<void(const std::string&)> fnc,
                                                       std::string str) {
    if (!fnc)
        return;
    Queue([fnc = std::move(fnc), text = std::move(str)] { fnc(text); });
}

bool DelegateHandler::AddCallBack(NativeRegistration funcCPP, InputStringDelegate funcCS) {
    m_DelegateHandlePreventGCList.emplace_back(funcCPP);
    m_DelegateHandlePreventGCList.emplace_back(funcCS);
    // Captures nothing, so it converts to the plain function pointer that funcCPP takes.
    InputManagedStringDelegate queue = [](InputStringDelegate fnc, const char* text) {
        InputStringDelegateInManagedCode(fnc, text);
    };
    if (funcCPP)
        funcCPP(funcCS, queue);
    return true;
}

void DelegateHandler::onDestroy() {
    m_DelegateHandlePreventGCList.clear();
    std::shared_ptr<engine::MainThreadQueue> queue;
    {
        std::lock_guard lock(targetLock_);
        if (targetOwner_ != this)
            return;  // a newer handler took over
        // Empties the target under the lock, so later posts find no queue before the leftovers are
        // dropped.
        queue = std::move(target_);
        target_.reset();
        targetOwner_ = nullptr;
    }
    if (queue)
        queue->drop(this);
}

}  // namespace app
