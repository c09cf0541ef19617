#pragma once

#include "engine/core/Ref.h"

namespace engine {
class Component;
}

namespace consent {

// What the collectors of usage data and the senders of messages above the consent layer hear from it.
// The one place that notices consent fall is the consent flag's setter; it tells every registered
// collector at once, so what consent allowed stops there and then.
class IConsentCollector {
  public:
    virtual ~IConsentCollector() = default;
    // Consent was given and is now withdrawn (by the user, an age change, a new legal or country index).
    virtual void OnConsentFell() = 0;
    // An age was entered that makes the user under age.
    virtual void OnUnderAgeEntered() {}
    // The user accepted the legal texts and is not under age: notifications may be asked for.
    virtual void OnNotificationsAllowed() {}
};

// The collectors of the current world. Each is held with a handle on its component, so one whose object
// is gone is skipped and dropped.
class ConsentCollectors {
  public:
    static void Add(engine::Component& owner, IConsentCollector& collector);
    static void Remove(const IConsentCollector& collector);
    static int Count();

    static void ConsentFell();
    static void UnderAgeEntered();
    static void NotificationsAllowed();
};

}  // namespace consent
