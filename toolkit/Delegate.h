#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace MyClasses {

// A callable with an identity, so that a listener can be found again by what it is bound to: two delegates
// made from the same object and member operation are equal, as are two made from the same free function,
// or from the same owner key and operation name. A delegate made from a bare callable equals only its copies.
template <class... Args>
class Delegate {
  public:
    Delegate() = default;

    template <class T>
    Delegate(T* object, void (T::*operation)(Args...))
        : call_([object, operation](Args... args) { (object->*operation)(std::forward<Args>(args)...); }),
          identity_(std::make_shared<Member<T>>(object, operation)) {}

    Delegate(void (*function)(Args...)) : call_(function), identity_(std::make_shared<Function>(function)) {}

    Delegate(const void* owner, std::string_view operation, std::function<void(Args...)> call)
        : call_(std::move(call)), identity_(std::make_shared<Key>(owner, std::string(operation))) {}

    explicit Delegate(std::function<void(Args...)> call)
        : call_(std::move(call)), identity_(std::make_shared<Unique>()) {}

    void operator()(Args... args) const {
        if (call_)
            call_(std::forward<Args>(args)...);
    }
    explicit operator bool() const { return static_cast<bool>(call_); }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        if (!a.identity_ || !b.identity_)
            return !a.identity_ && !b.identity_;
        return a.identity_ == b.identity_ || a.identity_->equals(*b.identity_);
    }

    // The object a member or keyed delegate is bound to, else nullptr.
    const void* target() const { return identity_ ? identity_->target() : nullptr; }

  private:
    struct Identity {
        virtual ~Identity() = default;
        virtual bool equals(const Identity& other) const = 0;
        virtual const void* target() const { return nullptr; }
    };
    template <class T>
    struct Member final : Identity {
        Member(T* o, void (T::*op)(Args...)) : object(o), operation(op) {}
        bool equals(const Identity& other) const override {
            auto* m = dynamic_cast<const Member*>(&other);
            return m && m->object == object && m->operation == operation;
        }
        const void* target() const override { return object; }
        T* object;
        void (T::*operation)(Args...);
    };
    struct Function final : Identity {
        explicit Function(void (*f)(Args...)) : function(f) {}
        bool equals(const Identity& other) const override {
            auto* f = dynamic_cast<const Function*>(&other);
            return f && f->function == function;
        }
        void (*function)(Args...);
    };
    struct Key final : Identity {
        Key(const void* o, std::string op) : owner(o), operation(std::move(op)) {}
        bool equals(const Identity& other) const override {
            auto* k = dynamic_cast<const Key*>(&other);
            return k && k->owner == owner && k->operation == operation;
        }
        const void* target() const override { return owner; }
        const void* owner;
        std::string operation;
    };
    struct Unique final : Identity {
        bool equals(const Identity&) const override { return false; }
    };

    std::function<void(Args...)> call_;
    std::shared_ptr<const Identity> identity_;
};

}  // namespace MyClasses
