#pragma once

#include "engine/core/Behaviour.h"

namespace engagement {

// The push-messaging manager; it makes itself known to the game manager when it wakes. Topics and tokens
// come with the notifications subsystem.
class FirebaseManager : public engine::Behaviour {
  public:
    void inject(engine::Container& container) override;
};

}  // namespace engagement
