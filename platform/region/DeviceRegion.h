#pragma once

#include <string>

namespace engine {
class Settings;
}

namespace platform::region {

// The device-region plug-in: the country the device is set to, from the setting "device.country"
// (empty when unset, as a device may give none).
std::string CountryCode(const engine::Settings& settings);

}  // namespace platform::region
