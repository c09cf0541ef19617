#pragma once

#include "engine/core/Behaviour.h"

namespace account {

// The older cloud synchronisation of the app core (it reads GameManager::usingCompression()).
class CloudSaveManager : public engine::Behaviour {};

}  // namespace account
