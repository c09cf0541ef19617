/*
 * Computes the screen density from the world's dpi, stores it for the rest of the app and also
 * returns it.
 */
#include "app/GetInfoNativeDevice.h"

#include "app/GameConfigs.h"
#include "toolkit/OstrineDebug.h"
#include "engine/core/World.h"
#include "toolkit/TextFormat.h"

namespace app {

namespace {
constexpr float kBaselineDpi = 160.0f;
}

// Runs the computation only for the stored value; the returned one is dropped.
void GetInfoNativeDevice::getNativeRender() {
    getNativeDensity();
}

float GetInfoNativeDevice::getNativeDensity() {
    float dpi = engine::World::current().application().info().dpi;
    // 320 dpi gives 2.0; a dpi of 0 or less counts as unknown and gives 1.
    float density = dpi > 0 ? dpi / kBaselineDpi : 1.0f;
    GameConfigs::nativeRender() = density;
    MyClasses::OstrineDebug::Log("Get Native density" + MyClasses::FormatArg(density).text());
    return density;
}

}  // namespace app
