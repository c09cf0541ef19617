#include "consent/ConsentCollectors.h"

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace consent {

namespace {

struct Entry {
    engine::Ref<engine::Component> owner;
    IConsentCollector* collector = nullptr;
};

struct Registry {
    std::vector<Entry> entries;
};

Registry* registry() {
    if (!engine::World::hasCurrent())
        return nullptr;
    return &engine::World::current().runState<Registry>();
}

// The live collectors, in the order they were added; entries whose object is gone are dropped. A copy, so
// a collector may add or remove collectors while it is told.
std::vector<IConsentCollector*> live() {
    std::vector<IConsentCollector*> out;
    auto* r = registry();
    if (!r)
        return out;
    std::erase_if(r->entries, [](const Entry& e) { return !e.owner; });
    for (const auto& e : r->entries)
        out.push_back(e.collector);
    return out;
}

}  // namespace

void ConsentCollectors::Add(engine::Component& owner, IConsentCollector& collector) {
    auto* r = registry();
    if (!r)
        return;
    Remove(collector);
    r->entries.push_back({engine::Ref<engine::Component>(owner), &collector});
}

void ConsentCollectors::Remove(const IConsentCollector& collector) {
    if (auto* r = registry())
        std::erase_if(r->entries, [&](const Entry& e) { return e.collector == &collector; });
}

int ConsentCollectors::Count() {
    return static_cast<int>(live().size());
}

void ConsentCollectors::ConsentFell() {
    for (auto* c : live())
        c->OnConsentFell();
}

void ConsentCollectors::UnderAgeEntered() {
    for (auto* c : live())
        c->OnUnderAgeEntered();
}

void ConsentCollectors::NotificationsAllowed() {
    for (auto* c : live())
        c->OnNotificationsAllowed();
}

}  // namespace consent
