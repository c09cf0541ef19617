#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <vector>

#include "toolkit/Delegate.h"

namespace MyClasses {

// Integer event ids to ordered lists of callbacks that take one untyped argument.
class MyEventEmitter {
  public:
    using Callback = Delegate<const std::any&>;

    // The same callback may be registered more than once; each registration is called.
    void Register(int32_t eventID, Callback callback);
    // Removes the event's whole list.
    void Unregister(int32_t eventID);
    // Removes the first registration equal to the callback.
    void Unregister(int32_t eventID, const Callback& callback);
    void UnregisterAll();
    // Calls the callbacks registered when the emit starts, in registration order; a callback removed by an
    // earlier one in the same emit is not called.
    void Emit(int32_t eventID, const std::any& param);

    size_t CallbackCount(int32_t eventID) const;

  private:
    struct Registration {
        Callback callback;
        bool alive = true;
    };
    using List = std::vector<std::shared_ptr<Registration>>;
    std::map<int32_t, List> mEventData;
};

}  // namespace MyClasses
