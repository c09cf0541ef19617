#pragma once

#include <memory>

#include "input/mapping/ControllerConfig.h"

namespace input {

// Who owns the one controller configuration: the account manager, bound in the container under this
// interface. ControllerConfig::Instance() asks it once and keeps the answer for the run.
class IControllerConfigOwner {
  public:
    virtual ~IControllerConfigOwner() = default;
    virtual ControllerConfig& ControllerConfigManager() = 0;
};

class ControllerConfigHolder {
  public:
    // The owner's configuration; without an owner in the container (a world without the app core), one
    // of the world's own.
    static ControllerConfig* Config();
};

}  // namespace input
