/*
 * Answers questions about region and location permission through a plug-in handle built for that
 * one call. With no current world, the text queries give an empty string, the permission check
 * gives false and the dialog request does nothing.
 */
#include "consent/CountryDetectorAndroid.h"

#include "engine/core/World.h"
#include "platform/region/DeviceRegion.h"

std::string CountryDetectorAndroid::GetCountryCode() {
    if (!engine::World::hasCurrent())
        return "";
    // The collector is built from the world's settings, which is why the world is tested first.
    return platform::region::DeviceRegionCollector(engine::World::current().settings()).getDeviceCountry();
}

std::string CountryDetectorAndroid::GetLanguage() {
    if (!engine::World::hasCurrent())
        return "";
    return platform::region::DeviceRegionCollector(engine::World::current().settings()).getDeviceLanguage();
}

bool CountryDetectorAndroid::IsCoarseLocationGranted() {
    if (!engine::World::hasCurrent())
        return false;
    return platform::region::LocationAccessGranter(engine::World::current())
        .IsCoarseLocationPermissionGranted();
}

void CountryDetectorAndroid::ShowRequestLocationDialog() {
    if (engine::World::hasCurrent())
        platform::region::LocationAccessGranter(engine::World::current()).DisplayRequestPermissionDialog();
}
