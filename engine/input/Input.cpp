/*
 * Answers questions about named buttons by asking the current world's input system about each key
 * behind the name. The three queries differ only in the key test they hand to the shared helper.
 */
#include "engine/input/Input.h"

#include <span>

#include "engine/core/World.h"

namespace engine {
namespace {

std::span<const KeyCode> keysOfButton(std::string_view name) {
    // Static, because the returned span only points at the array.
    static constexpr KeyCode kCancel[] = {KeyCode::Escape};
    static constexpr KeyCode kSubmit[] = {KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Space};
    if (name == "Cancel")
        return kCancel;
    if (name == "Submit")
        return kSubmit;
    return {};
}

template <class Query>
bool anyKeyOf(std::string_view button, Query query) {
    for (KeyCode code : keysOfButton(button))
        if (query(code))
            return true;
    return false;
}

}  // namespace

InputSystem& Input::system() {
    return InputSystem::of(World::current());
}

bool Input::getButton(std::string_view name) {
    return anyKeyOf(name, [](KeyCode c) { return system().isKeyHeld(c); });
}

bool Input::getButtonDown(std::string_view name) {
    return anyKeyOf(name, [](KeyCode c) { return system().wasKeyPressed(c); });
}

// One released key is enough, even while another key of the same button is still held.
bool Input::getButtonUp(std::string_view name) {
    return anyKeyOf(name, [](KeyCode c) { return system().wasKeyReleased(c); });
}

}  // namespace engine
