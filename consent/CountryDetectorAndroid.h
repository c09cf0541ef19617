#pragma once

#include <string>

#include "engine/core/World.h"
#include "platform/region/DeviceRegion.h"

// The bridge to the device-region plug-in: the device's country (empty when it gives none).
class CountryDetectorAndroid {
  public:
    static std::string GetCountryCode() {
        if (!engine::World::hasCurrent())
            return "";
        return platform::region::CountryCode(engine::World::current().settings());
    }
};
