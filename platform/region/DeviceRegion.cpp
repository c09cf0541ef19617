#include "platform/region/DeviceRegion.h"

#include "engine/core/Settings.h"

namespace platform::region {

std::string CountryCode(const engine::Settings& settings) {
    return settings.get("device.country", "");
}

}  // namespace platform::region
