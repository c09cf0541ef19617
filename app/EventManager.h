#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "toolkit/Delegate.h"

namespace app {

// The process-wide bus of named events without arguments ("ChangeFilter", "TogglePixelPerfect",
// "StartJoinOnlineMultiplayer"). The first scene that carries a bus object provides it for the rest of the
// run; later copies remove themselves. Main thread only.
//
// A listener is identified by what it is bound to: EventListener(this, &T::Operation), or an owner key and
// an operation name, so a listener made again for the same object and operation removes the one added
// earlier. A trigger runs over the listeners present when it starts, in the order they were added; a
// listener removed meanwhile (itself included) is not called after its removal.
class EventManager : public engine::Behaviour {
  public:
    using EventListener = MyClasses::Delegate<>;

    // The bus in use: found by type when none is known yet; nullptr when no scene provides one.
    static EventManager* instance();
    void Init();

    static void StartListening(const std::string& eventName, EventListener listener);
    static void StopListening(const std::string& eventName, const EventListener& listener);
    static void TriggerEvent(const std::string& eventName);

    bool HasEvent(const std::string& eventName) const;
    size_t ListenerCount(const std::string& eventName) const;

    void awake() override;

  private:
    struct Entry {
        EventListener listener;
        bool alive = true;
    };
    using Event = std::vector<std::shared_ptr<Entry>>;

    std::unique_ptr<std::map<std::string, Event>> eventDictionary;
};

}  // namespace app
