#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Signal.h"

namespace engine {

// A widget's event (a button's click, a slider's new value). Listeners set in a template are persistent:
// they run first, in their order, and stay through removeAllListeners(), which takes away only the
// listeners added by code.
template <class... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;
    using Token = typename Signal<Args...>::Token;

    Token addListener(Listener listener, const void* owner = nullptr) {
        return listeners_.add(std::move(listener), owner);
    }
    bool removeListener(Token token) { return listeners_.remove(token); }
    size_t removeListeners(const void* owner) { return listeners_.removeOwner(owner); }
    void removeAllListeners() { listeners_.clear(); }

    void addPersistentListener(Listener listener, std::string description = {}) {
        persistent_.add(std::move(listener));
        descriptions_.push_back(std::move(description));
    }
    size_t persistentListenerCount() const { return persistent_.count(); }
    // What each persistent listener calls, as its template wrote it.
    const std::vector<std::string>& persistentDescriptions() const { return descriptions_; }

    size_t listenerCount() const { return listeners_.count(); }

    void invoke(Args... args) const {
        persistent_.invoke(args...);
        listeners_.invoke(args...);
    }

  private:
    Signal<Args...> persistent_;
    Signal<Args...> listeners_;
    std::vector<std::string> descriptions_;
};

}  // namespace engine
