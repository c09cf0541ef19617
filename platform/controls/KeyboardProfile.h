#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/KeyCode.h"
#include "platform/controls/Controls.h"

namespace controls {

// Which keys of a computer's keyboard act as which controls when the keyboard is a controller device:
// the keyboard's profile, as a pad's layout is the pad's. Read from a JSON object whose members are
// control names ("DPadUp", "Action1", "Start", ..., as controlTypeName gives them) with the names of the
// keys that hold the control, comma-separated (engine key names: "UpArrow", "Z", "Return"); members whose
// names begin with "_" are notes. A key may hold more than one control.
struct KeyboardProfile {
    static constexpr const char* kResource = "Configs/keyboard_profile";

    std::vector<std::pair<ControlType, engine::KeyCode>> keys;  // in the file's order

    // The profile in a text; nothing, and the reason in error, when a member names no control or a key
    // that does not exist, or the text is not such an object.
    static std::optional<KeyboardProfile> parse(std::string_view text, std::string& error);

    // The keys of a control, in the profile's order.
    std::vector<engine::KeyCode> keysOf(ControlType type) const;
    // The controls the profile drives, each once, in the profile's order.
    std::vector<ControlType> controls() const;
};

}  // namespace controls
