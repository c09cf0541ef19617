#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace engine {

// A handle to a scene object or component that reads as absent once its target is destroyed
// (the moment the destruction takes effect, not when it is asked for). It also holds any other object
// shared through std::enable_shared_from_this, which reads as absent once its last owner lets it go.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target)
            ptr_ = std::shared_ptr<T>(target->weak_from_this().lock(), target);
    }
    Ref(T& target) : Ref(&target) {}

    T* get() const { return lock().get(); }
    // The target kept alive for as long as the answer is held (empty when absent).
    std::shared_ptr<T> lock() const {
        auto locked = ptr_.lock();
        if constexpr (requires { locked->isDestroyed(); }) {
            if (locked && locked->isDestroyed())
                return nullptr;
        }
        return locked;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

    void reset() { ptr_.reset(); }

  private:
    std::weak_ptr<T> ptr_;
};

// A callback on target that does nothing once target is gone: it calls action with the target first and
// then the callback's own arguments, the target kept alive for the call. action is a member function
// (bindRef(this, &Menu::OnClosed)) or anything callable with the target first
// (bindRef(this, [](Menu& menu, const std::string& data) { ... })). What action returns is dropped.
template <class T, class F>
auto bindRef(T* target, F action) {
    return [ref = Ref<T>(target), action = std::move(action)](auto&&... args) {
        if (auto held = ref.lock())
            static_cast<void>(std::invoke(action, *held, std::forward<decltype(args)>(args)...));
    };
}

}  // namespace engine
