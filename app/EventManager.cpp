/*
 * Keeps one map from event name to listener entries and routes the static calls to the bus object
 * published in RunInstance. Starting and triggering go through instance(), which can find and
 * publish a bus that has not awoken yet, while stopping only reads the published one. Entries are
 * held by shared pointer, so a trigger under way and a removal see the same alive flag.
 */
#include "app/EventManager.h"

#include <algorithm>

#include "app/RunInstance.h"
#include "engine/core/World.h"
#include "toolkit/OstrineDebug.h"

namespace app {

EventManager* EventManager::instance() {
    using Published = RunInstance<EventManager>;
    if (!Published::get() && engine::World::hasCurrent()) {
        if (auto* found = engine::World::current().findObjectOfType<EventManager>(true)) {
            Published::set(found);
            // A listener may arrive before the bus object's own awake(), and StartListening()
            // dereferences the dictionary without a check.
            found->Init();
        }
    }
    return Published::get();
}

void EventManager::Init() {
    if (!eventDictionary)
        eventDictionary = std::make_unique<std::map<std::string, Event>>();
}

void EventManager::awake() {
    EventManager* bus = instance();
    // A second bus component on the same object passes; one on another object takes its whole
    // object with it.
    if (bus && bus != this && &bus->object() != &object()) {
        engine::destroy(object());
        return;
    }
    Init();
    engine::dontDestroyOnLoad(object());
}

void EventManager::StartListening(const std::string& eventName, EventListener listener) {
    EventManager* bus = instance();
    if (!bus) {
        MyClasses::OstrineDebug::LogError("OSR",
                               "[EventManager] StartListening(): no event bus in the scene for " + eventName);
        return;
    }
    (*bus->eventDictionary)[eventName].push_back(std::make_shared<Entry>(Entry{std::move(listener), true}));
}

void EventManager::StopListening(const std::string& eventName, const EventListener& listener) {
    EventManager* bus = RunInstance<EventManager>::get();
    if (!bus || !bus->eventDictionary)
        return;
    auto it = bus->eventDictionary->find(eventName);
    if (it == bus->eventDictionary->end())
        return;
    auto& event = it->second;
    auto found =
        std::find_if(event.begin(), event.end(), [&](const auto& e) { return e->listener == listener; });
    if (found == event.end())
        return;
    (*found)->alive = false;
    // A running trigger's snapshot still holds this entry, hence the cleared flag. An emptied list
    // stays in the map, so HasEvent() keeps answering true.
    event.erase(found);
}

void EventManager::TriggerEvent(const std::string& eventName) {
    EventManager* bus = instance();
    if (!bus)
        return;
    auto it = bus->eventDictionary->find(eventName);
    if (it == bus->eventDictionary->end())
        return;
    // Copied because a listener may start or stop listeners and so change the vector being walked.
    Event snapshot = it->second;
    for (const auto& entry : snapshot)
        if (entry->alive)
            entry->listener();
}

bool EventManager::HasEvent(const std::string& eventName) const {
    return eventDictionary && eventDictionary->count(eventName) > 0;
}

size_t EventManager::ListenerCount(const std::string& eventName) const {
    if (!eventDictionary)
        return 0;
    auto it = eventDictionary->find(eventName);
    return it == eventDictionary->end() ? 0 : it->second.size();
}

}  // namespace app
