#pragma once

#include <string>

#include "engine/core/World.h"

// The bridge to the device-region plug-in, as far as the localisation needs it today. Until the plug-in's
// stand-in exists, the device's country comes from the setting "device.country" (empty when unset).
class CountryDetectorAndroid {
  public:
    static std::string GetCountryCode() {
        if (!engine::World::hasCurrent())
            return "";
        return engine::World::current().settings().get("device.country", "");
    }
};
