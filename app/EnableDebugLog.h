#pragma once

#include "engine/core/Behaviour.h"

namespace app {

// A hidden button's handler: every seventh press switches the toolkit logger on, every other press off.
class EnableDebugLog : public engine::Behaviour {
  public:
    int count = 0;
    void OnClick();
};

}  // namespace app
