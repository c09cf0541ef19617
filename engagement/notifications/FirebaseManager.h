#pragma once

#include "engine/core/Behaviour.h"

namespace engagement {

// The push-messaging manager; the game manager finds it by type. Topics and tokens come with the
// notifications subsystem.
class FirebaseManager : public engine::Behaviour {};

}  // namespace engagement
