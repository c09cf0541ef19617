#pragma once

#include <string>

// The bridge to the device-region plug-in: the device's country and language, the coarse-location check
// and the system's location dialog. Each call makes its own handle on the plug-in.
class CountryDetectorAndroid {
  public:
    // The country code as the plug-in gives it (empty when it gives none, or outside a world).
    static std::string GetCountryCode();
    static std::string GetLanguage();
    static bool IsCoarseLocationGranted();
    static void ShowRequestLocationDialog();
    static void OnLocationPermissionGranted() {}
    static void OnLocationPermissionDenied() {}
};

// The other phone platform's bridge: gives no country.
class CountryDetectoriOS {
  public:
    static std::string GetCountryCode() { return ""; }
};
