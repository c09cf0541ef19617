#pragma once

#include <string>

namespace engine {
class World;
}

// The phone system's share action, as this machine stands in for it: an intent with the action
// ACTION_SEND, a type and the text as its EXTRA_TEXT, started from the app's current activity. Nothing
// leaves the machine: each share is recorded in the world's journal "share" (platform/share.jsonl).
namespace platform::share {

inline constexpr const char* kActionSend = "android.intent.action.SEND";
inline constexpr const char* kTypeText = "text/plain";

// Shares the text as plain text.
void shareText(engine::World& world, const std::string& text);

}  // namespace platform::share
