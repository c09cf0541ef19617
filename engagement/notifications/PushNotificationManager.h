#pragma once

#include "engine/core/Behaviour.h"

namespace engagement {

// The push and local notification manager of the app core; its work comes with the notifications
// subsystem.
class PushNotificationManager : public engine::Behaviour {};

}  // namespace engagement
