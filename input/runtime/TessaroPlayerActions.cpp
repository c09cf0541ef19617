/*
 * Builds the action set, answers binding attempts and lists the actions for callers that walk them
 * all.
 */
#include "input/runtime/TessaroPlayerActions.h"

#include "toolkit/OstrineDebug.h"

namespace input {

TessaroPlayerActions::TessaroPlayerActions() = default;

std::unique_ptr<TessaroPlayerActions> TessaroPlayerActions::CreateWithDefaultBindings() {
    return std::make_unique<TessaroPlayerActions>();
}

bool TessaroPlayerActions::OnBindingFound(const std::string& deviceName, const std::string& bindingName,
                                          bool isEscape) {
    // Only Escape clears listening; an accepted binding leaves it as it was.
    if (isEscape) {
        listening = false;
        MyClasses::OstrineDebug::Log("CONTROL", "Binding rejected: Escape ends listening");
        return false;
    }
    MyClasses::OstrineDebug::Log("CONTROL", "Binding added: " + deviceName + ": " + bindingName);
    return true;
}

// The pointers refer to members of this object, so they must not outlive it. Move is absent
// because it is a two-axis type.
std::vector<const PlayerAction*> TessaroPlayerActions::actions() const {
    return {&Skill, &Hit,   &Jump, &X,    &Y,    &Z,  &L2, &Option, &Menu,
            &Left,  &Right, &Up,   &Down, &Back, &C1, &C2, &C3};
}

}  // namespace input
