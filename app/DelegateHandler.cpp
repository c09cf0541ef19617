#include "app/DelegateHandler.h"

#include "toolkit/OstrineDebug.h"

namespace app {

void DelegateHandler::awake() {
    RunInstance<DelegateHandler>::set(this);
    m_ListNeedCall.clear();
    m_DelegateHandlePreventGCList.clear();
    std::lock_guard lock(queueLock_);
    m_acctionNeedRun.clear();
    queued_.store(0, std::memory_order_release);
}

void DelegateHandler::Queue(std::function<void()> action) {
    std::lock_guard lock(queueLock_);
    m_acctionNeedRun.push_back(std::move(action));
    queued_.store(m_acctionNeedRun.size(), std::memory_order_release);
}

void DelegateHandler::InputStringDelegateInManagedCode(InputStringDelegate fnc, const char* str) {
    if (!fnc)
        return;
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
    InputManagedStringDelegate queue = [](InputStringDelegate fnc, const char* text) {
        InputStringDelegateInManagedCode(fnc, text);
    };
    if (funcCPP)
        funcCPP(funcCS, queue);
    return true;
}

void DelegateHandler::update() {
    if (!HasQueuedActions())
        return;
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard lock(queueLock_);
        actions.swap(m_acctionNeedRun);
        queued_.store(0, std::memory_order_release);
    }
    OstrineDebug::Log("Delegate Update run queue");
    for (auto& action : actions)
        action();
}

void DelegateHandler::onDestroy() {
    m_ListNeedCall.clear();
    m_DelegateHandlePreventGCList.clear();
    std::lock_guard lock(queueLock_);
    m_acctionNeedRun.clear();
    queued_.store(0, std::memory_order_release);
}

}  // namespace app
