/*
 * Translates between key codes and their names through one table indexed by the code's value. Both
 * directions read that table, so a name returned for a key other than None also finds its key
 * again, in upper or lower case.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

// The order must match the KeyCode enumerators, as the position is the value. Too many names fail
// to compile, but too few leave empty names at the end.
constexpr std::array<std::string_view, static_cast<size_t>(KeyCode::Count)> kNames = {
    "None",       "Backspace",   "Tab",
    "Return",     "Escape",      "Space",
    "Delete",     "Insert",      "Home",
    "End",        "PageUp",      "PageDown",
    "UpArrow",    "DownArrow",   "LeftArrow",
    "RightArrow", "Alpha0",      "Alpha1",
    "Alpha2",     "Alpha3",      "Alpha4",
    "Alpha5",     "Alpha6",      "Alpha7",
    "Alpha8",     "Alpha9",      "A",
    "B",          "C",           "D",
    "E",          "F",           "G",
    "H",          "I",           "J",
    "K",          "L",           "M",
    "N",          "O",           "P",
    "Q",          "R",           "S",
    "T",          "U",           "V",
    "W",          "X",           "Y",
    "Z",          "F1",          "F2",
    "F3",         "F4",          "F5",
    "F6",         "F7",          "F8",
    "F9",         "F10",         "F11",
    "F12",        "KeypadEnter", "LeftShift",
    "RightShift", "LeftControl", "RightControl",
    "LeftAlt",    "RightAlt",    "Minus",
    "Equals",     "Comma",       "Period",
    "Slash",
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // The casts matter because tolower is undefined for negative char values other than EOF.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string_view keyCodeName(KeyCode code) {
    auto index = static_cast<size_t>(code);
    // Count and anything beyond it read as "None".
    return index < kNames.size() ? kNames[index] : "None";
}

std::optional<KeyCode> keyCodeFromName(std::string_view name) {
    // Starts at 1, so the name "None" gives no key; "escape" matches entry 4.
    for (size_t i = 1; i < kNames.size(); ++i)
        if (equalsIgnoringCase(kNames[i], name))
            return static_cast<KeyCode>(i);
    return std::nullopt;
}

}  // namespace engine
