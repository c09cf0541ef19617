/*
 * Carries permission checks and requests to the device-region plug-in and hands its answers to a
 * signal. A request names the object and the method that the plug-in must address; the answer
 * comes back as an engine message, which awake() has routed to
 * permissionRequestCallbackInternal(). The signal and the flag live in the world's run state, so
 * the static calls and the component work on the same data.
 */
#include "consent/AndroidPermissionGranter.h"

#include "engine/core/World.h"
#include "platform/region/DeviceRegion.h"
#include "toolkit/OstrineDebug.h"

namespace consent {

namespace {

struct GranterState {
    AndroidPermissionGranter::Callback callback;
    bool initialized = false;
};

GranterState& state() {
    return engine::World::current().runState<GranterState>();
}

}  // namespace

AndroidPermissionGranter::Callback& AndroidPermissionGranter::PermissionRequestCallback() {
    return state().callback;
}

bool AndroidPermissionGranter::initialized() {
    // hasCurrent() has to come first, because state() reads the current world.
    return engine::World::hasCurrent() && state().initialized;
}

void AndroidPermissionGranter::initialize() {
    state().initialized = true;
}

bool AndroidPermissionGranter::IsPermissionGranted(Permission permission) {
    if (!engine::World::hasCurrent())
        return false;
    if (!initialized())
        initialize();
    // The enumerator's number is what the plug-in receives, ACCESS_COARSE_LOCATION as 1 for
    // example, so renumbering Permission changes the question.
    return platform::region::LocationGranter(engine::World::current())
        .isCoarseLocationPermissionGranted(static_cast<int>(permission));
}

void AndroidPermissionGranter::GrantPermission(Permission permission) {
    if (!engine::World::hasCurrent())
        return;
    if (!initialized())
        initialize();
    platform::region::LocationGranter(engine::World::current())
        .grantPermission(PERMISSION_GRANTER_GAMEOBJECT_NAME, kCallbackMethod, static_cast<int>(permission));
}

void AndroidPermissionGranter::permissionRequestCallbackInternal(const std::string& answer) {
    auto& callback = PermissionRequestCallback();
    if (callback.empty()) {
        MyClasses::OstrineDebug::Log("PERMISSION", "answer with no listener dropped: " + answer);
        return;
    }
    callback.invoke(answer);
}

void AndroidPermissionGranter::awake() {
    onMessage(kCallbackMethod,
              [this](const std::string& answer) { permissionRequestCallbackInternal(answer); });
}

void AndroidPermissionGranter::onEnable() {
    if (!initialized())
        initialize();
}

}  // namespace consent
