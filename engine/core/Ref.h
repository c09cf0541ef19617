#pragma once

#include <memory>

namespace engine {

// A handle to a scene object or component that reads as absent once its target is destroyed
// (the moment the destruction takes effect, not when it is asked for).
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

    T* get() const {
        auto locked = ptr_.lock();
        if (!locked || locked->isDestroyed())
            return nullptr;
        return locked.get();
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

}  // namespace engine
