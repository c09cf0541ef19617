#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"

namespace account {

// The networking-site manager of the app core: sharing and invites are hooks without a body.
class FacebookManager : public engine::Behaviour {
  public:
    // A frame picture a caller puts here before sharing.
    std::vector<uint8_t> tempData;
    void OnShare() {}
    void OnInvite() {}
};

}  // namespace account
