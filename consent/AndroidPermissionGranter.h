#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Signal.h"

namespace consent {

// The bridge to the permission part of the device plug-in, a component of the app core, where the plug-in
// addresses its answers: the engine message "permissionRequestCallbackInternal" with one of the three
// answer texts, passed on to PermissionRequestCallback (dropped when nothing listens). Its state is the
// run's, shared by every call.
class AndroidPermissionGranter : public engine::Behaviour {
  public:
    enum class Permission { WRITE_EXTERNAL_STORAGE = 0, ACCESS_COARSE_LOCATION = 1 };

    static constexpr const char* PERMISSION_GRANTED = "PERMISSION_GRANTED";
    static constexpr const char* PERMISSION_DENIED = "PERMISSION_DENIED";
    static constexpr const char* PERMISSION_DENIED_NEVER_ASK_AGAIN = "PERMISSION_DENIED_NEVER_ASK_AGAIN";
    static constexpr const char* PERMISSION_GRANTER_GAMEOBJECT_NAME = "GameCore(Clone)";
    static constexpr const char* kCallbackMethod = "permissionRequestCallbackInternal";

    using Callback = engine::Signal<const std::string&>;
    // Hears the plug-in's answer to a permission request.
    static Callback& PermissionRequestCallback();

    static bool IsPermissionGranted(Permission permission);
    // Asks the plug-in; the answer follows later through the engine message.
    static void GrantPermission(Permission permission);
    static bool initialized();

    // The plug-in's answer.
    void permissionRequestCallbackInternal(const std::string& answer);

    void awake() override;
    void onEnable() override;

  private:
    static void initialize();
};

}  // namespace consent
