#pragma once

#include <string>

namespace engine {
class Settings;
class World;
}  // namespace engine

// The device-region and location-permission plug-in, as this machine stands in for it. Its facts come
// from settings:
//   device.country         the country the device is set to (empty when unset: a device may give none)
//   device.language        the device's language code (empty when unset)
//   device.location        "granted" when the coarse location is allowed; anything else is not
//   device.locationAnswer  the answer to a permission request: "PERMISSION_GRANTED", "PERMISSION_DENIED"
//                          or "PERMISSION_DENIED_NEVER_ASK_AGAIN"; unset, it follows device.location
// A permission request is answered a frame later by an engine message to the object and method the
// request names.
namespace platform::region {

// The three answer texts of a permission request.
inline constexpr const char* kPermissionGranted = "PERMISSION_GRANTED";
inline constexpr const char* kPermissionDenied = "PERMISSION_DENIED";
inline constexpr const char* kPermissionDeniedNeverAskAgain = "PERMISSION_DENIED_NEVER_ASK_AGAIN";

std::string CountryCode(const engine::Settings& settings);

// The region collector: the device's country and language.
class DeviceRegionCollector {
  public:
    explicit DeviceRegionCollector(const engine::Settings& settings) : settings_(settings) {}
    std::string getDeviceCountry() const;
    std::string getDeviceLanguage() const;

  private:
    const engine::Settings& settings_;
};

// The location check and the system's own location dialog.
class LocationAccessGranter {
  public:
    explicit LocationAccessGranter(engine::World& world) : world_(world) {}
    bool IsCoarseLocationPermissionGranted() const;
    // Shows the system dialog; the answer goes nowhere (no one listens for it).
    void DisplayRequestPermissionDialog();
    int dialogsShown() const { return dialogsShown_; }

  private:
    engine::World& world_;
    int dialogsShown_ = 0;
};

// Permission state and request by permission number (0 storage, 1 coarse location).
class LocationGranter {
  public:
    explicit LocationGranter(engine::World& world) : world_(world) {}
    bool isCoarseLocationPermissionGranted(int permission) const;
    // Asks for the permission; the answer text reaches targetObject's method as an engine message a
    // frame later. Only the coarse location (1) can be granted here; any other number is denied.
    void grantPermission(const std::string& targetObject, const std::string& method, int permission);

  private:
    engine::World& world_;
};

}  // namespace platform::region
