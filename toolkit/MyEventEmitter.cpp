/*
 * Keeps an ordered list of shared registrations per event id and calls them on emit. Emit walks a
 * copy of the list, so callbacks may register or unregister freely while it runs. The copy shares
 * its registrations with the map, which is why each removal clears the alive flag as well as
 * dropping the entry.
 */
#include "toolkit/MyEventEmitter.h"

#include <algorithm>

namespace MyClasses {

void MyEventEmitter::Register(int32_t eventID, Callback callback) {
    mEventData[eventID].push_back(std::make_shared<Registration>(Registration{std::move(callback), true}));
}

void MyEventEmitter::Unregister(int32_t eventID) {
    auto it = mEventData.find(eventID);
    if (it == mEventData.end())
        return;
    for (auto& r : it->second)
        r->alive = false;
    mEventData.erase(it);
}

void MyEventEmitter::Unregister(int32_t eventID, const Callback& callback) {
    auto it = mEventData.find(eventID);
    if (it == mEventData.end())
        return;
    auto& list = it->second;
    // Removes one match only: after registering A, B, A, one call leaves B, A.
    auto found =
        std::find_if(list.begin(), list.end(), [&](const auto& r) { return r->callback == callback; });
    if (found == list.end())
        return;
    (*found)->alive = false;
    list.erase(found);
}

void MyEventEmitter::UnregisterAll() {
    for (auto& [id, list] : mEventData)
        for (auto& r : list)
            r->alive = false;
    mEventData.clear();
}

void MyEventEmitter::Emit(int32_t eventID, const std::any& param) {
    auto it = mEventData.find(eventID);
    if (it == mEventData.end())
        return;
    // Copies the pointers, not the callbacks: a registration added during the emit is missed, but
    // a cleared alive flag is seen.
    List snapshot = it->second;
    for (const auto& r : snapshot)
        if (r->alive)
            r->callback(param);
}

size_t MyEventEmitter::CallbackCount(int32_t eventID) const {
    auto it = mEventData.find(eventID);
    return it == mEventData.end() ? 0 : it->second.size();
}

}  // namespace MyClasses
