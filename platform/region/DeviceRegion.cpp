/*
 * Answers region, language and location questions straight from the settings, keeping no copy of
 * them. Both location classes share one test, and a permission request changes no setting: it just
 * posts an answer text to the named object.
 */
#include "platform/region/DeviceRegion.h"

#include "engine/core/Settings.h"
#include "engine/core/World.h"

namespace platform::region {

namespace {

bool locationGranted(const engine::Settings& settings) {
    return settings.get("device.location", "") == "granted";
}

}  // namespace

std::string CountryCode(const engine::Settings& settings) {
    return settings.get("device.country", "");
}

std::string DeviceRegionCollector::getDeviceCountry() const {
    return CountryCode(settings_);
}

std::string DeviceRegionCollector::getDeviceLanguage() const {
    return settings_.get("device.language", "");
}

bool LocationAccessGranter::IsCoarseLocationPermissionGranted() const {
    return locationGranted(world_.settings());
}

void LocationAccessGranter::DisplayRequestPermissionDialog() {
    // No answer is produced; the count is the sole trace.
    ++dialogsShown_;
}

bool LocationGranter::isCoarseLocationPermissionGranted(int permission) const {
    return permission == 1 && locationGranted(world_.settings());
}

void LocationGranter::grantPermission(const std::string& targetObject, const std::string& method,
                                      int permission) {
    const auto& settings = world_.settings();
    std::string answer;
    if (permission != 1) {
        answer = kPermissionDenied;
    } else {
        // A set answer wins over device.location and is passed on as it stands. With
        // device.location "granted" and the answer "PERMISSION_DENIED", the request is refused
        // while isCoarseLocationPermissionGranted(1) still returns true.
        answer = settings.get("device.locationAnswer", "");
        if (answer.empty())
            answer = locationGranted(settings) ? kPermissionGranted : kPermissionDenied;
    }
    // Posted now, delivered with the messages of the next frame.
    world_.postMessage(targetObject, method, answer);
}

}  // namespace platform::region
