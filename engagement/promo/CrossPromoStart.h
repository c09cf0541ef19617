#pragma once

#include "engine/core/Behaviour.h"

namespace engagement {

// The cross-promotion's start on the app core. The promotion library is not built yet: its load is
// reported as failed when the app core starts, so that what waits for the promotion (the ad start-up, the
// silent sign-in) goes on.
class CrossPromoStart : public engine::Behaviour {
  public:
    void start() override;
};

}  // namespace engagement
