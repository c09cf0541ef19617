#pragma once

namespace app {

// Reads the display density of the device (pixels per inch over 160, the phone system's own measure) into
// GameConfigs::nativeRender().
class GetInfoNativeDevice {
  public:
    static void getNativeRender();
    static float getNativeDensity();
};

}  // namespace app
