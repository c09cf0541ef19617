#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace account {

// The older local save manager of the app core. The emulation host hands itself over when the game
// scene starts; nothing starts its slot-save road.
class SaveManager : public engine::Behaviour {
  public:
    engine::Ref<engine::Behaviour> ostrineManager;
};

}  // namespace account
