#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Behaviour;
class RoutineScheduler;
struct RoutineState;

// What a suspended routine waits for before it is resumed.
struct RoutineWait {
    enum class Kind { NextFrame, ScaledSeconds, RealSeconds, Until, While, EndOfFrame, Routine };
    Kind kind = Kind::NextFrame;
    double deadline = 0;
    std::function<bool()> condition;
    std::shared_ptr<RoutineState> awaited;
};

// A resumable routine: a C++20 coroutine that a behaviour starts with startRoutine() and that waits
// across frames with co_await (nextFrame(), waitSeconds(s), waitRealSeconds(s), waitUntil(f),
// waitWhile(f), endOfFrame(), another routine or a RoutineHandle).
class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_)
            handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // co_await on a routine starts it under the same owner and resumes the caller when it ends.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

  private:
    Handle handle_;
};

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && {
    return ChildAwaiter{std::move(*this)};
}

// Identifies a started routine; empty when the start failed. Awaitable: resumes when that routine ends.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}

    bool running() const;
    explicit operator bool() const { return static_cast<bool>(state_); }
    const std::shared_ptr<RoutineState>& state() const { return state_; }

    bool await_ready() const noexcept { return !running(); }
    void await_suspend(Routine::Handle waiter);
    void await_resume() const noexcept {}

  private:
    std::shared_ptr<RoutineState> state_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes on the next frame, after the behaviours' update.
detail::WaitAwaiter nextFrame();
// Resumes once the given seconds of scaled game time have passed.
detail::WaitAwaiter waitSeconds(double seconds);
// Resumes once the given seconds of real (unscaled, monotonic) time have passed.
detail::WaitAwaiter waitRealSeconds(double seconds);
// Resumes on the first frame on which the condition holds.
detail::WaitAwaiter waitUntil(std::function<bool()> condition);
// Resumes on the first frame on which the condition no longer holds.
detail::WaitAwaiter waitWhile(std::function<bool()> condition);
// Resumes at the end of the current frame, after rendering.
detail::WaitAwaiter endOfFrame();

// The bookkeeping of one started routine, shared by the scheduler, the owner and handles.
struct RoutineState : std::enable_shared_from_this<RoutineState> {
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    RoutineScheduler* scheduler = nullptr;
    std::string name;
    int64_t suspendedFrame = 0;
    bool running = false;  // inside resume()
    bool done = false;
    bool stopped = false;
    // Routines waiting for this one; resumed as soon as it ends.
    std::vector<std::weak_ptr<RoutineState>> waiters;

    ~RoutineState() {
        if (handle)
            handle.destroy();
    }
};

}  // namespace engine
