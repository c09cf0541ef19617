#pragma once

#include <functional>
#include <string>

namespace engine {
class Settings;
}

namespace platform {

// The device's advertising identifier and whether the user allows ad tracking, as the platform reports
// them: here from the settings "device.advertisingId" and "device.adTracking" ("0" turns tracking off;
// on by default). An absent identifier is reported as an error.
class AdvertisingId {
  public:
    using Answer = std::function<void(const std::string& id, bool trackingEnabled, const std::string& error)>;
    static void Request(const engine::Settings& settings, const Answer& answer);
};

}  // namespace platform
