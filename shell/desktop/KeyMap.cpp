/*
 * Turns SDL key codes into the engine's by arithmetic within three consecutive runs (letters,
 * digits, function keys) and by a one-to-one switch for the rest, without keeping any state.
 */
#include "shell/desktop/KeyMap.h"

namespace shell::desktop {

using engine::KeyCode;

namespace {

// Relies on the engine's enumerators following each other in the same order as SDL's; reordering
// them would silently give wrong keys. There is no range check here, so the caller tests the range
// first.
KeyCode offset(KeyCode first, int steps) {
    return static_cast<KeyCode>(static_cast<int>(first) + steps);
}

}  // namespace

KeyCode keyCodeOf(SDL_Keycode key) {
    // SDL's letter codes are the lowercase ASCII values whether or not Shift is held: SDLK_c is
    // 99, 99 - 97 = 2, giving the second key after A.
    if (key >= SDLK_a && key <= SDLK_z)
        return offset(KeyCode::A, key - SDLK_a);
    // Only the main row's digits: the keypad's have codes of their own and end in the default
    // case.
    if (key >= SDLK_0 && key <= SDLK_9)
        return offset(KeyCode::Alpha0, key - SDLK_0);
    // SDL numbers F13 and above apart from F1 to F12, so the run stops here.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return offset(KeyCode::F1, key - SDLK_F1);
    switch (key) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // the back key of devices that have one
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        // Kept distinct from Return, so a check for Return alone misses this key.
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        default:
            return KeyCode::None;
    }
}

}  // namespace shell::desktop
