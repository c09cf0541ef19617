/*
 * Passes a behaviour's requests for enabling, routines and delayed calls on to its World, and
 * keeps its own lists of the routines and call ids it started. Finished entries may stay in those
 * lists until the next start prunes them, so the queries test each entry again. Messages stay
 * local: receiveMessage looks up the handler that onMessage stored under the name.
 */
#include "engine/core/Behaviour.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

World& Component::world() const {
    return owner_->world();
}

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    // The flag is stored even when the world is not told, so a behaviour disabled before its
    // awake, or on an inactive object, keeps that choice.
    enabled_ = enabled;
    if (isDestroyed() || !awake_ || !object().activeInHierarchy())
        return;
    if (enabled)
        world().enable(*this);
    else
        world().disable(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !isDestroyed() && object().activeInHierarchy();
}

RoutineHandle Behaviour::startRoutine(Routine routine) {
    return startRoutine("", std::move(routine));
}

RoutineHandle Behaviour::startRoutine(std::string name, Routine routine) {
    if (isDestroyed() || !object().activeInHierarchy()) {
        Log::error("routine " + name + " not started: object " + object().name() + " is inactive");
        return {};
    }
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& r) { return r->done; });
    auto state = world().routines().start(this, std::move(name), std::move(routine));
    // A routine can already be done when start returns; it is then not recorded, though the caller
    // still gets a handle to its state.
    if (!state->done)
        routines_.push_back(state);
    return RoutineHandle(state);
}

void Behaviour::stopRoutine(const RoutineHandle& handle) {
    // An empty handle, or one that belongs to another behaviour, is ignored.
    if (handle.state() && handle.state()->owner == this)
        world().routines().stop(*handle.state());
}

void Behaviour::stopRoutine(const std::string& name) {
    // Loops over a copy, whose shared pointers keep each state alive even if a stop changes
    // routines_. Every routine with the name is stopped, not just the first.
    for (auto& r : std::vector(routines_))
        if (r->name == name)
            world().routines().stop(*r);
}

void Behaviour::stopAllRoutines() {
    for (auto& r : std::vector(routines_))
        world().routines().stop(*r);
    routines_.clear();
}

size_t Behaviour::runningRoutineCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->done; }));
}

Behaviour::InvokeId Behaviour::invoke(std::function<void()> action, double delaySeconds) {
    return invokeRepeating(std::move(action), delaySeconds, 0);
}

Behaviour::InvokeId Behaviour::invokeRepeating(std::function<void()> action, double delay, double rate) {
    std::erase_if(invokes_, [this](InvokeId id) { return !world().hasInvoke(id); });
    InvokeId id = world().addInvoke(*this, std::move(action), delay, rate);
    invokes_.push_back(id);
    return id;
}

void Behaviour::cancelInvoke(InvokeId id) {
    world().cancelInvoke(id);
    std::erase(invokes_, id);
}

void Behaviour::cancelInvokes() {
    for (InvokeId id : invokes_)
        world().cancelInvoke(id);
    invokes_.clear();
}

bool Behaviour::isInvoking() const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [this](InvokeId id) { return world().hasInvoke(id); });
}

void Behaviour::onMessage(std::string method, MessageHandler handler) {
    messageHandlers_[std::move(method)] = std::move(handler);
}

bool Behaviour::receiveMessage(const std::string& method, const std::string& argument) {
    auto it = messageHandlers_.find(method);
    if (it == messageHandlers_.end())
        return false;
    // Runs a copy, because the handler may call onMessage for its own name and so replace the
    // stored function while it is executing.
    auto handler = it->second;
    handler(argument);
    return true;
}

}  // namespace engine
